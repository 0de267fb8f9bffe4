// The merged index, written from the sorted entry list.
#include "writing.h"

#include "collation.h"
#include "report.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace {

// Output through a buffer of its own: a merged index is millions of short pieces, and a
// stdio call for each makes the whole program take 1.25x as long on the 200 x 5000 entry
// benchmark (the median of five runs, which gave 1.19x to 1.34x).
class index_writer {
public:
    void start(std::FILE* out)
    {
        out_ = out;
        used_ = 0;
    }

    void put(char c)
    {
        if (used_ == buffer_.size())
            flush();
        buffer_[used_++] = c;
    }

    // Every text is a pooled string or shorter, so it fits an empty buffer.
    void put(std::string_view s)
    {
        if (s.size() > buffer_.size() - used_)
            flush();
        std::memcpy(buffer_.data() + used_, s.data(), s.size());
        used_ += s.size();
    }

    // A text, each "_" preceded by a backslash.
    void put_escaped(const char* s)
    {
        for (; *s != '\0'; s++) {
            if (*s == '_')
                put('\\');
            put(*s);
        }
    }

    void flush()
    {
        std::fwrite(buffer_.data(), 1, used_, out_);
        used_ = 0;
    }

private:
    std::FILE* out_ = nullptr;
    std::size_t used_ = 0;
    std::array<char, 1 << 16> buffer_;
    static_assert(1 << 16 > chunk_size);  // see put
};

index_writer out;  // the merged index on its way out; static, being too large for a stack

void write_key(const char* key)
{
    const char* brace = key + kind_size - 1;
    if (key[0] == ' ' && key[1] == ' ') {
        out.put_escaped(brace);
    } else if (key[0] == '\\' && key[1] == '$') {
        // Math: the text up to its first "}", "_" made a letter so that it stays one name.
        out.put("$\\");
        for (const char* p = brace + 1; *p != '}'; p++)
            out.put(*p == '_' ? 'x' : *p);
        out.put('$');
    } else if (key[0] == '\\' && (key[1] == '&' || key[1] == '.' || key[1] == '9' ||
                                  key[1] == '\\' || key[1] == '|')) {
        out.put('\\');
        out.put(key[1]);
        out.put_escaped(brace);
    } else {
        report("`%s' has unknown format!", key);
        out.put_escaped(brace);
    }
}

constexpr std::size_t walks_at_once = 32;  // reference lists reversed side by side

// Turn the reference lists of up to walks_at_once entries from entry on oldest first,
// and return the entry after them.  Each walk is a chain of cache misses; stepping
// through several chains in turn overlaps them: one chain at a time, the writing takes
// 3.0x as long, the whole program 1.33x on the 200 x 5000 entry benchmark.
node* reverse_references(node* entry, const node& head)
{
    std::array<node*, walks_at_once> entries;
    std::array<node*, walks_at_once> rest;
    std::array<node*, walks_at_once> reversed{};
    std::size_t count = 0;
    for (; count < walks_at_once && entry != &head; count++, entry = entry->next) {
        entries[count] = entry;
        rest[count] = entry->refs;
    }
    for (bool walking = true; walking;) {
        walking = false;
        for (std::size_t i = 0; i < count; i++) {
            node* ref = rest[i];
            if (ref == nullptr)
                continue;
            walking = true;
            rest[i] = ref->next;
            ref->next = reversed[i];
            reversed[i] = ref;
        }
    }
    for (std::size_t i = 0; i < count; i++)
        entries[i]->refs = reversed[i];
    return entry;
}

}  // namespace

void write_index(std::FILE* file, node& head)
{
    out.start(file);
    out.put("\\input ixmergemac\n");
    node* entry = head.next;
    while (entry != &head) {
        node* const group_end = reverse_references(entry, head);
        for (; entry != group_end; entry = entry->next) {
            out.put("\\I");
            write_key(entry->key);
            for (const node* ref = entry->refs; ref != nullptr; ref = ref->next) {
                if (ref->title != nullptr) {
                    out.put("\\unskip, {\\sc ");
                    out.put(ref->title);
                    out.put("}~");
                }
                out.put(ref->text);
                out.put(ref->next != nullptr ? "\n" : ".\n");
            }
        }
    }
    out.put("\\fin\n");
    out.flush();
}
