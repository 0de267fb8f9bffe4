// The encoding-entity conversion as a block filter.
#include "convert.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

constexpr std::array<lead_table, 3> lead_tables = {
    make_lead_table(lead_set::none),
    make_lead_table(lead_set::shift_jis),
    make_lead_table(lead_set::big5),
};

// A trail byte's part of the double-byte form: its decimal value and DEL.
struct trail_form {
    std::array<unsigned char, 4> bytes;
    std::size_t length;
};

constexpr std::array<trail_form, 256> make_trail_forms()
{
    std::array<trail_form, 256> forms{};
    for (int c = 0; c < 256; c++) {
        trail_form& f = forms[c];
        if (c >= 100)
            f.bytes[f.length++] = static_cast<unsigned char>('0' + c / 100);
        if (c >= 10)
            f.bytes[f.length++] = static_cast<unsigned char>('0' + c / 10 % 10);
        f.bytes[f.length++] = static_cast<unsigned char>('0' + c % 10);
        f.bytes[f.length++] = del;
    }
    return forms;
}

constexpr auto trail_forms = make_trail_forms();
static_assert(trail_forms[160].length == 4 && trail_forms[160].bytes[2] == '0');
static_assert(trail_forms[0].length == 2 && trail_forms[0].bytes[0] == '0');

// Always four bytes are stored; the form is as long as its length says.
unsigned char* write_trail(unsigned char t, unsigned char* out)
{
    std::memcpy(out, trail_forms[t].bytes.data(), 4);
    return out + trail_forms[t].length;
}

unsigned char* write_lead(unsigned char c, unsigned char* out)
{
    out[0] = del;
    out[1] = c;
    out[2] = del;
    return out + 3;
}

// Sixteen bytes at a time through the compiler's generic vectors, which become SIMD
// instructions where the machine has them and plain word operations elsewhere.
using bytes16 = unsigned char __attribute__((vector_size(16)));
using words2 = std::uint64_t __attribute__((vector_size(16)));

// 0xFF in exactly the bytes of v that are at least lo and at most hi.
bytes16 in_range(bytes16 v, unsigned char lo, unsigned char hi)
{
    const unsigned char span = static_cast<unsigned char>(hi - lo);
#if defined(__SSE2__)
    // Shifted so that the range starts at -128, the bytes within it are exactly those
    // below -128 + span + 1 as signed bytes: two instructions.
    const __m128i shifted = _mm_add_epi8(reinterpret_cast<__m128i>(v),
                                         _mm_set1_epi8(static_cast<char>(0x80 - lo)));
    return reinterpret_cast<bytes16>(
        _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + span + 1))));
#else
    return (bytes16)((bytes16)(v - lo) <= span);
#endif
}

// 0xFF in exactly the bytes of v that may start a form: "&" and the lead bytes.
template <lead_set set>
bytes16 form_starts(bytes16 v)
{
    const unsigned char ampersand = '&';
    bytes16 m = (bytes16)(v == ampersand);
    if constexpr (set == lead_set::shift_jis)
        m |= in_range(v, 0x81, 0x9F) | in_range(v, 0xE0, 0xEF);
    if constexpr (set == lead_set::big5)
        m |= in_range(v, 0xA1, 0xFE);
    return m;
}

// The index of the first byte in memory order that marks has a bit in.
std::size_t first_marked(std::uint64_t marks)
{
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
    else
        return static_cast<std::size_t>(std::countl_zero(marks)) / 8;
}

bool is_hex_digit(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool is_class_char(unsigned char c)
{
    return (c >= '0' && c <= '7') || c == 'X' || c == 'Y';
}

unsigned char upper(unsigned char c)
{
    return c >= 'a' && c <= 'f' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// How many bytes from p, an "&" followed by at least eight readable bytes, fit an
// entity reference: all of it (nine bytes, eight for "&U") ends in ";".
std::size_t reference_fit(const unsigned char* p)
{
    std::size_t i;
    if (p[1] == 'U')
        i = 2;
    else if (p[1] == 'C' && is_class_char(p[2]))
        i = 3;
    else
        return p[1] == 'C' ? 2 : 1;
    if (p[i] != '-')
        return i;
    for (std::size_t k = i + 1; k < i + 5; k++) {
        if (!is_hex_digit(p[k]))
            return k;
    }
    return p[i + 5] == ';' ? i + 6 : i + 5;
}

// The entity form of the whole reference at p, as read.
unsigned char* write_entity(const unsigned char* p, unsigned char* out)
{
    const unsigned char head[] = {del, '7', '2', del};
    std::memcpy(out, head, sizeof head);
    out += sizeof head;
    const unsigned char* digits;
    if (p[1] == 'U') {
        std::memcpy(out, "UTF8", 4);
        out += 4;
        digits = p + 3;
    } else if (p[2] == '0') {
        std::memcpy(out, "Bg5", 3);
        out += 3;
        digits = p + 4;
    } else {
        std::memcpy(out, p[2] <= '7' ? "CNS" : "IPF", 3);
        out[3] = p[2];  // the class digit or letter
        out += 4;
        digits = p + 4;
    }
    const unsigned char tail[] = {del, del, '"', '0', upper(digits[0]), upper(digits[1]),
                                  del, '"', '0', upper(digits[2]), upper(digits[3]), del};
    std::memcpy(out, tail, sizeof tail);
    return out + sizeof tail;
}

// Sixty-four bytes at a time the forms are found with bit masks: bit i stands for
// byte i.  Runs of double-byte characters then cost no branch per character.
constexpr std::ptrdiff_t mask_block = 64;
// The fast path looks this far ahead: a pair at the block's last byte, a reference
// starting in it, and copies of 64 bytes from anywhere in it stay in sight.
constexpr std::ptrdiff_t mask_sight = 2 * mask_block;

struct block_marks {
    std::uint64_t leads;
    std::uint64_t ampersands;
};

template <lead_set set>
bytes16 lead_bytes(bytes16 v)
{
    if constexpr (set == lead_set::shift_jis)
        return in_range(v, 0x81, 0x9F) | in_range(v, 0xE0, 0xEF);
    else if constexpr (set == lead_set::big5)
        return in_range(v, 0xA1, 0xFE);
    else
        return bytes16{};
}

// One bit per byte of v, from its top bit.
std::uint64_t byte_mask(bytes16 v)
{
#if defined(__SSE2__)
    return static_cast<unsigned>(_mm_movemask_epi8(reinterpret_cast<__m128i>(v)));
#else
    std::uint64_t m = 0;
    for (int i = 0; i < 16; i++)
        m |= std::uint64_t{v[i] >> 7} << i;
    return m;
#endif
}

template <lead_set set>
block_marks mark_block(const unsigned char* p)
{
    block_marks marks{0, 0};
#pragma GCC unroll 4
    for (int i = 0; i < mask_block / 16; i++) {
        bytes16 v;
        std::memcpy(&v, p + 16 * i, 16);
        const unsigned char ampersand = '&';
        marks.leads |= byte_mask(lead_bytes<set>(v)) << (16 * i);
        marks.ampersands |= byte_mask((bytes16)(v == ampersand)) << (16 * i);
    }
    return marks;
}

#if defined(__x86_64__) || defined(__i386__)
#define IDEOENT_HAS_AVX2_PATH 1

// The same marks thirty-two bytes at a time, for processors that have AVX2.
template <lead_set set>
[[gnu::target("avx2")]] block_marks mark_block_avx2(const unsigned char* p)
{
    block_marks marks{0, 0};
    for (int i = 0; i < mask_block / 32; i++) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * i));
        // As in in_range: shifted to start at -128, a range is a signed comparison.
        __m256i leads = _mm256_setzero_si256();
        if constexpr (set == lead_set::shift_jis) {
            leads = _mm256_or_si256(
                _mm256_cmpgt_epi8(_mm256_set1_epi8(-128 + 0x1F),
                                  _mm256_add_epi8(v, _mm256_set1_epi8(0x80 - 0x81))),
                _mm256_cmpgt_epi8(_mm256_set1_epi8(-128 + 0x10),
                                  _mm256_add_epi8(v, _mm256_set1_epi8(0x80 - 0xE0))));
        }
        if constexpr (set == lead_set::big5) {
            leads = _mm256_cmpgt_epi8(_mm256_set1_epi8(-128 + 0x5E),
                                      _mm256_add_epi8(v, _mm256_set1_epi8(0x80 - 0xA1)));
        }
        const __m256i ampersands = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('&'));
        marks.leads |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(leads))}
                       << (32 * i);
        marks.ampersands |=
            std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(ampersands))}
            << (32 * i);
    }
    return marks;
}
#endif

// The lead bytes that start a character, given all lead bytes of a block whose first
// byte is no trail byte.  In a run of lead bytes the first, third, ... start
// characters and the others are their trail bytes.  Adding a run's first bit to the
// run carries through it and clears it: that picks out the runs that begin on an even
// bit, so that each run can take the starts of its own parity.
std::uint64_t pair_starts(std::uint64_t leads)
{
    constexpr std::uint64_t even = 0x5555555555555555;
    const std::uint64_t run_firsts = leads & ~(leads << 1);
    const std::uint64_t even_runs = leads & ~(leads + (run_firsts & even));
    const std::uint64_t odd_runs = leads & ~even_runs;
    return (even_runs & even) | (odd_runs & ~even);
}

// Copy 64 bytes whatever the count; only count of them (at most 64) are meant.  Fixed
// stores cost less than the mispredicted branches of a copy loop.
unsigned char* copy_up_to_64(const unsigned char* from, std::size_t count, unsigned char* out)
{
    std::memcpy(out, from, 32);
    std::memcpy(out + 32, from + 32, 32);
    return out + count;
}

// The double-byte form of each trail byte as one little-endian word: DEL, a hole for
// the lead byte, DEL, the trail's decimal digits and DEL, and in the top byte the
// length of the whole form (at most seven bytes, so the top byte is spare).
constexpr std::array<std::uint64_t, 256> make_pair_words()
{
    std::array<std::uint64_t, 256> words{};
    for (int t = 0; t < 256; t++) {
        std::uint64_t w = del | std::uint64_t{del} << 16;
        for (std::size_t i = 0; i < trail_forms[t].length; i++)
            w |= std::uint64_t{trail_forms[t].bytes[i]} << (8 * (3 + i));
        words[t] = w | (3 + trail_forms[t].length) << 56;
    }
    return words;
}

constexpr auto pair_words = make_pair_words();

// The whole double-byte form of lead and trail; on little-endian machines in one store
// of eight bytes, of which the form's length count.
unsigned char* write_pair(unsigned char lead, unsigned char trail, unsigned char* out)
{
    if constexpr (std::endian::native != std::endian::little)
        return write_trail(trail, write_lead(lead, out));
    const std::uint64_t form = pair_words[trail] | std::uint64_t{lead} << 8;
    std::memcpy(out, &form, 8);
    return out + (form >> 56);
}

// Convert the 64 bytes from in, between forms, with mask_sight bytes in sight; forms
// begun in the block are finished even past its end.  Returns where to go on.
[[gnu::always_inline]] inline const unsigned char* convert_block(const unsigned char* in,
                                                                 const block_marks& marks,
                                                                 unsigned char*& out)
{
    const std::uint64_t starts = pair_starts(marks.leads);
    // A trail byte is taken whatever it is: an "&" there starts nothing.
    std::uint64_t forms = starts | (marks.ampersands & ~(starts << 1));
    const unsigned char* done = in;  // the first byte not yet written
    while (forms != 0) {
        const unsigned char* p = in + std::countr_zero(forms);
        forms &= forms - 1;
        out = copy_up_to_64(done, static_cast<std::size_t>(p - done), out);
        if (*p != '&') {
            out = write_pair(p[0], p[1], out);
            done = p + 2;
            continue;
        }
        // The bytes of a reference are neither "&" nor lead bytes, so no mark falls
        // inside it; the byte after a part that fits is looked at by its own mark.
        const std::size_t fit = reference_fit(p);
        if (p[fit - 1] == ';') {
            out = write_entity(p, out);
        } else {
            std::memcpy(out, p, 8);
            out += fit;
        }
        done = p + fit;
    }
    // The rest of the block, if a form did not reach past it: no branch to mispredict.
    const unsigned char* block_end = in + mask_block;
    const unsigned char* rest = std::min(done, block_end);
    out = copy_up_to_64(rest, static_cast<std::size_t>(block_end - rest), out);
    return std::max(done, block_end);
}

// Whole blocks while mask_sight bytes are in sight; returns where to go on.
template <lead_set leads>
const unsigned char* convert_blocks(const unsigned char* in, const unsigned char* end,
                                    unsigned char*& out)
{
    // A local copy: through the reference every form would wait on a store.
    unsigned char* o = out;
    while (end - in >= mask_sight)
        in = convert_block(in, mark_block<leads>(in), o);
    out = o;
    return in;
}

#if IDEOENT_HAS_AVX2_PATH
template <lead_set leads>
[[gnu::target("avx2")]] const unsigned char* convert_blocks_avx2(const unsigned char* in,
                                                                 const unsigned char* end,
                                                                 unsigned char*& out)
{
    // A local copy: through the reference every form would wait on a store.
    unsigned char* o = out;
    while (end - in >= mask_sight)
        in = convert_block(in, mark_block_avx2<leads>(in), o);
    out = o;
    return in;
}

// With AVX-512 (VBMI and VBMI2) a block's double-byte forms are built in vector registers:
// each input byte gets a four-byte slot holding its form (an ordinary byte itself; a lead
// byte DEL, itself, DEL; a trail byte its digits and DEL), the slots are filled from byte
// planes, and a compression drops the unused slot bytes.  Only references go one at a time.
#define IDEOENT_AVX512_TARGET "avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt"

// Byte k (below 3) of a trail byte's form (its digits and DEL), 0 past the form's end;
// the fourth byte, DEL after three digits, is made apart.
constexpr std::array<unsigned char, 256> make_trail_plane(std::size_t k)
{
    std::array<unsigned char, 256> plane{};
    for (int t = 0; t < 256; t++)
        plane[t] = k < trail_forms[t].length ? trail_forms[t].bytes[k] : 0;
    return plane;
}

alignas(64) constexpr std::array<std::array<unsigned char, 256>, 3> trail_planes = {
    make_trail_plane(0), make_trail_plane(1), make_trail_plane(2)};
static_assert(trail_planes[1][7] == del && trail_planes[2][7] == 0 && trail_planes[2][98] == del);

// Indexes that pair up bytes i of two vectors (pair_index[h]: i from 32h), then gather
// pairs of two such vectors into four-byte slots (slot_index[g % 2]: slots of group g).
constexpr std::array<std::array<unsigned char, 64>, 2> make_pair_index()
{
    std::array<std::array<unsigned char, 64>, 2> index{};
    for (int h = 0; h < 2; h++) {
        for (int i = 0; i < 32; i++) {
            index[h][2 * i] = static_cast<unsigned char>(32 * h + i);
            index[h][2 * i + 1] = static_cast<unsigned char>(64 + 32 * h + i);
        }
    }
    return index;
}

constexpr std::array<std::array<unsigned char, 64>, 2> make_slot_index()
{
    std::array<std::array<unsigned char, 64>, 2> index{};
    for (int odd = 0; odd < 2; odd++) {
        for (int j = 0; j < 16; j++) {
            const int p = 16 * odd + j;
            index[odd][4 * j] = static_cast<unsigned char>(2 * p);
            index[odd][4 * j + 1] = static_cast<unsigned char>(2 * p + 1);
            index[odd][4 * j + 2] = static_cast<unsigned char>(64 + 2 * p);
            index[odd][4 * j + 3] = static_cast<unsigned char>(64 + 2 * p + 1);
        }
    }
    return index;
}

alignas(64) constexpr auto pair_index = make_pair_index();
alignas(64) constexpr auto slot_index = make_slot_index();

struct plane_table {
    __m512i q[4];  // entries 0-63, 64-127, 128-191, 192-255
};

[[gnu::target(IDEOENT_AVX512_TARGET)]] inline plane_table load_plane(std::size_t k)
{
    plane_table t;
    for (int i = 0; i < 4; i++)
        t.q[i] = _mm512_load_si512(trail_planes[k].data() + 64 * i);
    return t;
}

// The bytes of v under trails looked up in the table, the others left as they are.
[[gnu::target(IDEOENT_AVX512_TARGET)]] inline __m512i look_up(const plane_table& t, __m512i v,
                                                              __mmask64 trails, __mmask64 high)
{
    // A lookup takes seven bits of each byte: the low half of the table, then the high.
    v = _mm512_mask2_permutex2var_epi8(t.q[0], v, trails & ~high, t.q[1]);
    return _mm512_mask2_permutex2var_epi8(t.q[2], v, trails & high, t.q[3]);
}

template <lead_set set>
[[gnu::target(IDEOENT_AVX512_TARGET)]] inline __mmask64 lead_mask_avx512(__m512i v)
{
    if constexpr (set == lead_set::shift_jis) {
        return _mm512_cmple_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8(char(0x81))),
                                      _mm512_set1_epi8(0x9F - 0x81))
               | _mm512_cmple_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8(char(0xE0))),
                                        _mm512_set1_epi8(0xEF - 0xE0));
    } else if constexpr (set == lead_set::big5) {
        return _mm512_cmple_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8(char(0xA1))),
                                      _mm512_set1_epi8(0xFE - 0xA1));
    } else {
        return 0;
    }
}

// Whole blocks while mask_sight bytes are in sight; returns where to go on.  A block
// goes up to the first "&" that may begin a reference, which is then taken on its own,
// and stops before a lead byte at its end, so that no pair is split.
template <lead_set set>
[[gnu::target(IDEOENT_AVX512_TARGET)]] const unsigned char* convert_blocks_avx512(
    const unsigned char* in, const unsigned char* end, unsigned char*& out)
{
    unsigned char* o = out;
    [[maybe_unused]] const plane_table plane0 = load_plane(0), plane1 = load_plane(1),
                                       plane2 = load_plane(2);
    [[maybe_unused]] const __m512i pair_lo = _mm512_load_si512(pair_index[0].data());
    [[maybe_unused]] const __m512i pair_hi = _mm512_load_si512(pair_index[1].data());
    [[maybe_unused]] const __m512i slot_even = _mm512_load_si512(slot_index[0].data());
    [[maybe_unused]] const __m512i slot_odd = _mm512_load_si512(slot_index[1].data());
    const __m512i dels = _mm512_set1_epi8(del);
    const __m512i ampersands = _mm512_set1_epi8('&');
    while (end - in >= mask_sight) {
        // The next window page is not in the cache yet, and this loop is too busy for the
        // processor to see that far ahead on its own.
        _mm_prefetch(reinterpret_cast<const char*>(in) + 1024, _MM_HINT_T0);
        const __m512i v = _mm512_loadu_si512(in);
        const __mmask64 starts = pair_starts(lead_mask_avx512<set>(v));
        const __mmask64 trails = starts << 1;
        // An "&" before anything but "C" or "U" begins no reference and passes like any other
        // byte; the last one, whose next byte is in the next block, is looked at on its own.
        const std::uint64_t kinds = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('C'))
                                    | _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('U'));
        const std::uint64_t references = _mm512_cmpeq_epi8_mask(v, ampersands) & ~trails
                                         & (kinds >> 1 | std::uint64_t{1} << 63);
        // Bytes of the block: up to the first reference, or all but a lead byte at the end.
        const std::size_t n = references != 0
                                  ? static_cast<std::size_t>(std::countr_zero(references))
                                  : 64 - (starts >> 63);
        if (set == lead_set::none || starts == 0) {
            _mm512_storeu_si512(o, v);
            o += n;
        } else {
            const __mmask64 high = _mm512_movepi8_mask(v);
            const __mmask64 forms = starts | trails;
            const __mmask64 three_digits = _mm512_cmpge_epu8_mask(v, _mm512_set1_epi8(100));
            const __m512i q0 = _mm512_mask_mov_epi8(look_up(plane0, v, trails, high), starts, dels);
            const __m512i q1 = _mm512_maskz_mov_epi8(forms, look_up(plane1, v, trails, high));
            const __m512i q2 = _mm512_mask_mov_epi8(
                _mm512_maskz_mov_epi8(trails, look_up(plane2, v, trails, high)), starts, dels);
            const __m512i q3 = _mm512_maskz_mov_epi8(trails & three_digits, dels);
            const __m512i pairs01[2] = {_mm512_permutex2var_epi8(q0, pair_lo, q1),
                                        _mm512_permutex2var_epi8(q0, pair_hi, q1)};
            const __m512i pairs23[2] = {_mm512_permutex2var_epi8(q2, pair_lo, q3),
                                        _mm512_permutex2var_epi8(q2, pair_hi, q3)};
#pragma GCC unroll 4
            for (int g = 0; g < 4; g++) {
                const __m512i slots = _mm512_permutex2var_epi8(
                    pairs01[g / 2], g % 2 == 0 ? slot_even : slot_odd, pairs23[g / 2]);
                // Every slot's first byte is used; the others where they are not 0.
                const __mmask64 used =
                    _mm512_test_epi8_mask(slots, slots) | 0x1111111111111111;
                _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(used, slots));
                // The slots of the block's bytes: bzhi keeps as many low bits as asked,
                // all of them for 64 and more (up to 255).
                const std::size_t mine = n > std::size_t(16 * g) ? 4 * (n - 16 * g) : 0;
                o += std::popcount(
                    _bzhi_u64(used, static_cast<unsigned>(std::min<std::size_t>(mine, 64))));
            }
        }
        // Most blocks hold no reference and end on no lead byte.  Their step is a constant
        // behind a branch: the next block can be loaded before this one has been looked
        // at, where a step computed from its bytes would have to wait for them.
        if (references == 0 && (starts >> 63) == 0) [[likely]] {
            in += 64;
            continue;
        }
        in += n;
        if (references != 0) {
            const std::size_t fit = reference_fit(in);
            if (in[fit - 1] == ';') {
                o = write_entity(in, o);
            } else {
                std::memcpy(o, in, 8);
                o += fit;
            }
            in += fit;
        }
    }
    out = o;
    return in;
}
#endif

}  // namespace

bool converter::processor_has(search wanted)
{
    switch (wanted) {
    case search::narrow:
        return true;
#if IDEOENT_HAS_AVX2_PATH
    case search::avx2:
        return __builtin_cpu_supports("avx2");
    case search::avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
               && __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2")
               && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2")
               && __builtin_cpu_supports("popcnt");
#else
    default:
        return false;
#endif
    }
    return false;
}

converter::search converter::widest_search()
{
    return processor_has(search::avx512) ? search::avx512
           : processor_has(search::avx2) ? search::avx2
                                         : search::narrow;
}

converter::converter(lead_set leads, search wanted)
    : set(leads), lead(lead_tables[static_cast<std::size_t>(leads)]),
      how(processor_has(wanted) ? wanted : search::narrow)
{
}

unsigned char* converter::convert(const unsigned char* in, std::size_t n, unsigned char* out)
{
    switch (set) {
    case lead_set::none:
        return convert_as<lead_set::none>(in, in + n, out);
    case lead_set::shift_jis:
        return convert_as<lead_set::shift_jis>(in, in + n, out);
    case lead_set::big5:
        break;
    }
    return convert_as<lead_set::big5>(in, in + n, out);
}

template <lead_set leads>
unsigned char* converter::convert_as(const unsigned char* in, const unsigned char* const end,
                                     unsigned char* out)
{
    constexpr const lead_table& is_lead = lead_tables[static_cast<std::size_t>(leads)];
    for (;;) {
        // A form left open (here or by the block before) goes on a byte at a time.
        while (now != state::between) {
            if (in == end)
                return out;
            out = step(*in++, out);
        }
#if IDEOENT_HAS_AVX2_PATH
        if (how == search::avx512)
            in = convert_blocks_avx512<leads>(in, end, out);
        else if (leads != lead_set::none && how == search::avx2)
            in = convert_blocks_avx2<leads>(in, end, out);
        else
#endif
        if constexpr (leads != lead_set::none)
            in = convert_blocks<leads>(in, end, out);
        // Copy ordinary bytes sixteen at a time up to the first that may start a form.
        // All sixteen are stored; only those before it count.
        while (end - in >= 16) {
            bytes16 v;
            std::memcpy(&v, in, 16);
            std::memcpy(out, &v, 16);
            const words2 m = (words2)form_starts<leads>(v);
            if ((m[0] | m[1]) != 0) {
                const std::size_t k = m[0] != 0 ? first_marked(m[0]) : 8 + first_marked(m[1]);
                in += k;
                out += k;
                break;
            }
            in += 16;
            out += 16;
        }
        if (in == end)
            return out;
        // Double-byte characters come in runs: take a whole run, then scan on.
        if (end - in >= 2 && is_lead[*in]) {
            do {
                out = write_trail(in[1], write_lead(in[0], out));
                in += 2;
            } while (end - in >= 2 && is_lead[*in]);
            continue;
        }
        // With the whole of a reference in sight, take it or what fits of it at once;
        // the byte that does not fit is scanned afresh.
        if (*in == '&' && end - in >= 9) {
            const std::size_t fit = reference_fit(in);
            if (in[fit - 1] == ';') {
                out = write_entity(in, out);
            } else {
                std::memcpy(out, in, 8);  // a part fits: at most eight bytes, all readable
                out += fit;
            }
            in += fit;
            continue;
        }
        out = start(*in++, out);
    }
}

unsigned char* converter::step(unsigned char c, unsigned char* out)
{
    if (now == state::after_lead) {
        now = state::between;
        return write_trail(c, out);
    }
    return entity_step(c, out);
}

unsigned char* converter::finish(unsigned char* out)
{
    if (now == state::in_entity) {
        std::memcpy(out, pending.data(), pending_count);
        out += pending_count;
    }
    now = state::between;
    return out;
}

// A byte met between forms, read afresh or given back by a failed reference.
unsigned char* converter::start(unsigned char c, unsigned char* out)
{
    if (lead[c]) {
        now = state::after_lead;
        return write_lead(c, out);
    }
    if (c == '&') {
        now = state::in_entity;
        next = expect::kind;
        pending[0] = c;
        pending_count = 1;
        return out;
    }
    *out = c;
    return out + 1;
}

unsigned char* converter::entity_step(unsigned char c, unsigned char* out)
{
    bool fits = false;
    switch (next) {
    case expect::kind:
        fits = c == 'C' || c == 'U';
        next = c == 'C' ? expect::class_char : expect::dash;
        break;
    case expect::class_char:
        fits = is_class_char(c);
        next = expect::dash;
        break;
    case expect::dash:
        fits = c == '-';
        next = expect::digit;
        break;
    case expect::digit:
        fits = is_hex_digit(c);
        if (pending_count == (pending[1] == 'U' ? 6 : 7))
            next = expect::semicolon;
        break;
    case expect::semicolon:
        if (c == ';') {
            now = state::between;
            return write_entity(pending.data(), out);
        }
        break;
    }
    if (fits) {
        pending[pending_count++] = c;
        return out;
    }
    // Not a reference after all: what was held back goes out as it came in, and the
    // byte that did not fit is looked at afresh.
    std::memcpy(out, pending.data(), pending_count);
    out += pending_count;
    now = state::between;
    return start(c, out);
}
