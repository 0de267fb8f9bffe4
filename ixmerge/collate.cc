// Collation order, sorting with merging of equal entries, and the merged index.
#include "collate.h"

#include "messages.h"

#include <cstring>

namespace {

constexpr std::size_t kind_size = 3;  // two kind characters and "{" before the key text

// The end of the run that starts at s, merging equal neighbours into the earlier one.
// A run ends at the head at the latest, since the head orders before every entry.
node* end_of_run(node* s)
{
    for (;;) {
        node* n = s->next;
        const int order = compare_keys(s, n);
        if (order > 0)
            return s;
        if (order == 0) {
            merge_refs(s, n);
            s->next = n->next;
        } else {
            s = n;
        }
    }
}

// Write s, each "_" preceded by a backslash.
void write_escaped(std::FILE* out, const char* s)
{
    for (;;) {
        const std::size_t length = std::strcspn(s, "_");
        std::fwrite(s, 1, length, out);
        if (s[length] == '\0')
            return;
        std::fputs("\\_", out);
        s += length + 1;
    }
}

void write_key(std::FILE* out, const char* key)
{
    const char* brace = key + kind_size - 1;
    if (key[0] == ' ' && key[1] == ' ') {
        write_escaped(out, brace);
    } else if (key[0] == '\\' && key[1] == '$') {
        // Math: the text up to its first "}", "_" made a letter so that it stays one name.
        std::fputs("$\\", out);
        for (const char* p = brace + 1; *p != '}'; p++)
            std::putc(*p == '_' ? 'x' : *p, out);
        std::putc('$', out);
    } else if (key[0] == '\\' && key[1] != '\0' && std::strchr("&.9\\|", key[1]) != nullptr) {
        std::putc('\\', out);
        std::putc(key[1], out);
        write_escaped(out, brace);
    } else {
        print_warning("ixmerge: `%s' has unknown format!\n", key);
        write_escaped(out, brace);
    }
}

// Reverse the newest-first list of an entry's references and return its oldest node.
node* oldest_first(node* newest)
{
    node* reversed = nullptr;
    while (newest != nullptr) {
        node* next = newest->next;
        newest->next = reversed;
        reversed = newest;
        newest = next;
    }
    return reversed;
}

}  // namespace

node end_mark = {{"  {\x80}"}, {nullptr}, nullptr};

int compare_keys(const node* a, const node* b)
{
    // end_mark by identity: a real key with the same bytes must not stand in for it.
    if (a == b)
        return 0;
    if (a == &end_mark)
        return 1;
    if (b == &end_mark)
        return -1;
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
    const auto kind = [](const node* n, int i) { return static_cast<signed char>(n->key[i]); };
    if (kind(a, 0) != kind(b, 0))
        return kind(a, 0) - kind(b, 0);
    return kind(a, 1) - kind(b, 1);
}

void sort_entries(node& head)
{
    for (;;) {
        node* tail = &head;  // last node of this pass's output
        node* p = head.next;
        if (p == &head)
            return;
        for (;;) {
            node* first_end = end_of_run(p);
            node* q = first_end->next;
            if (q == &head) {
                if (tail == &head)
                    return;  // one run: sorted
                break;       // the last run is already linked behind tail
            }
            first_end->next = &end_mark;
            node* second_end = end_of_run(q);
            node* r = second_end->next;
            second_end->next = &end_mark;
            node* x = p;
            node* y = q;
            for (;;) {
                const int order = compare_keys(x, y);
                if (order > 0) {
                    tail->next = y;
                    tail = y;
                    y = y->next;
                } else if (order < 0) {
                    tail->next = x;
                    tail = x;
                    x = x->next;
                } else if (x == &end_mark) {
                    break;
                } else {
                    merge_refs(x, y);
                    y = y->next;
                }
            }
            tail->next = r;
            if (r == &head)
                break;
            p = r;
        }
    }
}

void write_index(std::FILE* out, node& head)
{
    std::fputs("\\input ixmergemac\n", out);
    for (node* entry = head.next; entry != &head; entry = entry->next) {
        std::fputs("\\I", out);
        write_key(out, entry->key);
        entry->refs = oldest_first(entry->refs);
        for (const node* ref = entry->refs; ref != nullptr; ref = ref->next) {
            if (ref->title != nullptr)
                std::fprintf(out, "\\unskip, {\\sc %s}~", ref->title);
            std::fputs(ref->text, out);
            std::fputs(ref->next != nullptr ? "\n" : ".\n", out);
        }
    }
    std::fputs("\\fin\n", out);
}
