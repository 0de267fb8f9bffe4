// The collation order of keys and their comparison.
#include "collation.h"

int compare_entries(const node* a, const node* b)
{
    const auto* x = reinterpret_cast<const unsigned char*>(a->key) + kind_size;
    const auto* y = reinterpret_cast<const unsigned char*>(b->key) + kind_size;
    // Collation values decide first; the first differing byte only when they tie.
    int byte_order = 0;
    for (;; x++, y++) {
        if (*x == *y) {
            if (*x == '\0')
                break;
            continue;
        }
        if (*x == '\0')
            return -1;
        if (*y == '\0')
            return 1;
        if (collate[*x] != collate[*y])
            return collate[*x] - collate[*y];
        if (byte_order == 0)
            byte_order = *x - *y;
    }
    if (byte_order != 0)
        return byte_order;
    const auto kind = [](const node* n, int k) { return static_cast<signed char>(n->key[k]); };
    if (kind(a, 0) != kind(b, 0))
        return kind(a, 0) - kind(b, 0);
    return kind(a, 1) - kind(b, 1);
}
