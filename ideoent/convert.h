// The encoding-entity conversion as a block filter: double-byte characters and
// entity references rewritten into DEL-delimited forms, every other byte unchanged.
#ifndef KIT_IDEOENT_CONVERT_H
#define KIT_IDEOENT_CONVERT_H

#include <array>
#include <cstddef>

// The byte values that start a double-byte character, fixed per build.
enum class lead_set { none, shift_jis, big5 };

using lead_table = std::array<bool, 256>;

constexpr lead_table make_lead_table(lead_set set)
{
    lead_table t{};
    for (int c = 0; c < 256; c++) {
        switch (set) {
        case lead_set::none:
            break;
        case lead_set::shift_jis:  // the upper run ends at 0xEF, not 0xFC
            t[c] = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF);
            break;
        case lead_set::big5:  // the whole run up to 0xFE, not 0xF9
            t[c] = c >= 0xA1 && c <= 0xFE;
            break;
        }
    }
    return t;
}

constexpr unsigned char del = 0x7F;  // delimits every generated form

// The whole conversion state, so that input may arrive in blocks split anywhere.
class converter {
public:
    explicit converter(lead_set leads);

    // Room the output of convert(n bytes) or finish() may need.  No byte gives more
    // than four (a trail byte), counting the up to eight bytes of a reference held back
    // from earlier blocks; stores of up to sixteen bytes at a time reach a little past
    // the end of what is written.
    static constexpr std::size_t output_bound(std::size_t n) { return 4 * n + 64; }

    // Convert the next n input bytes into out (output_bound(n) bytes of room) and
    // return the end of what was written.  Bytes of an unfinished form are held back.
    unsigned char* convert(const unsigned char* in, std::size_t n, unsigned char* out);

    // The input has ended (or can no longer be read): write what is held back as it
    // was read.  After a lead byte there is nothing left to write.
    unsigned char* finish(unsigned char* out);

private:
    enum class state : unsigned char { between, after_lead, in_entity };
    // Where an entity reference stands: what the next byte must be.
    enum class expect : unsigned char { kind, class_char, dash, digit, semicolon };

    unsigned char* start(unsigned char c, unsigned char* out);
    unsigned char* step(unsigned char c, unsigned char* out);
    unsigned char* entity_step(unsigned char c, unsigned char* out);

    lead_set set;
    const lead_table& lead;
    state now = state::between;

    expect next = expect::kind;
    std::array<unsigned char, 8> pending{};  // the reference so far, as read
    std::size_t pending_count = 0;
};

#endif
