// The converter on its own: the edge cases, block boundaries anywhere, and no byte lost
// or doubled on random input.
#include "convert.h"
#include "edge_cases.h"

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr std::array<lead_set, 3> all_sets = {lead_set::none, lead_set::shift_jis,
                                              lead_set::big5};

// Convert input handed over in blocks of the given sizes (the last one repeated), then
// end it.  Blocks of one byte leave every byte to the state machine.
std::string convert(lead_set set, const std::string& input, const std::vector<std::size_t>& sizes)
{
    converter conv(set);
    std::string out;
    std::size_t done = 0, k = 0;
    do {
        const std::size_t n = std::min(sizes[std::min(k++, sizes.size() - 1)], input.size() - done);
        std::vector<unsigned char> buffer(converter::output_bound(n));
        const unsigned char* in = reinterpret_cast<const unsigned char*>(input.data()) + done;
        const unsigned char* end = conv.convert(in, n, buffer.data());
        out.append(reinterpret_cast<const char*>(buffer.data()), end - buffer.data());
        done += n;
    } while (done < input.size());
    std::vector<unsigned char> buffer(converter::output_bound(0));
    const unsigned char* end = conv.finish(buffer.data());
    out.append(reinterpret_cast<const char*>(buffer.data()), end - buffer.data());
    return out;
}

std::string convert(lead_set set, const std::string& input)
{
    return convert(set, input, {input.size() + 1});
}

// Undo the generated forms.  Hex digits of a reference come back in upper case: where
// they stand, folded[i] is true.
struct decoded {
    std::string bytes;
    std::vector<bool> folded;
    int pairs = 0, references = 0;
};

decoded decode(const std::string& out)
{
    decoded d;
    const std::string del_str(1, '\x7f');
    std::size_t i = 0;
    auto take_until_del = [&] {
        const std::size_t e = out.find('\x7f', i);
        if (e == std::string::npos)
            throw std::runtime_error("unterminated form at " + std::to_string(i));
        std::string s = out.substr(i, e - i);
        i = e + 1;
        return s;
    };
    auto add = [&](const std::string& s, bool folded) {
        d.bytes += s;
        d.folded.insert(d.folded.end(), s.size(), folded);
    };
    while (i < out.size()) {
        if (out[i] != '\x7f') {
            add(out.substr(i++, 1), false);
            continue;
        }
        i++;
        if (i + 2 == out.size() && out[i + 1] == '\x7f') {  // a lead byte at the end
            add(out.substr(i, 1), false);
            break;
        }
        const std::string first = take_until_del();
        if (first == "72") {
            const std::string name = take_until_del();
            const std::string empty = take_until_del();
            const std::string high = take_until_del(), low = take_until_del();
            if (!empty.empty() || high.size() != 4 || low.size() != 4 || high.substr(0, 2) != "\"0"
                || low.substr(0, 2) != "\"0")
                throw std::runtime_error("bad entity form at " + std::to_string(i));
            const std::string kind = name == "Bg5"   ? "C0"
                                     : name == "UTF8" ? "U"
                                                      : "C" + name.substr(3);
            add("&" + kind + "-", false);
            add(high.substr(2) + low.substr(2), true);
            add(";", false);
            d.references++;
        } else {
            const std::string trail = take_until_del();
            if (first.size() != 1 || trail.empty() || trail.size() > 3
                || (trail.size() > 1 && trail[0] == '0'))
                throw std::runtime_error("bad double-byte form at " + std::to_string(i));
            add(first, false);
            add(std::string(1, static_cast<char>(std::stoi(trail))), false);
            d.pairs++;
        }
    }
    return d;
}

// Random input rich in what forms are made of: "&", classes, "-", hex digits, ";",
// lead bytes, whole references and pairs, and any byte but DEL (which would make the
// output ambiguous).
std::string random_input(std::mt19937& rng, std::size_t length)
{
    const std::vector<std::string> pieces = {
        "&", "&", "&", "C", "C", "U", "0", "1", "7", "8", "X", "Y", "c", "x", "-", "-",
        "a", "F", "9", "e", ";", ";", "\x81", "\x9f", "\xe0", "\xef", "\xa1", "\xfe",
        "\x80", "\xff", std::string(1, '\0'), "&C1-4e2d;", "&U-00E9;", "&C0-a4a4;",
        "&CY-0a0B;", "&C1-004", "\x82\xa0", "\xa4\x40", "\x81&", "\\section{x} ",
    };
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> any(0, 255);
    std::string s;
    while (s.size() < length) {
        if (any(rng) < 32) {
            const int c = any(rng);
            if (c != 0x7f)
                s += static_cast<char>(c);
        } else {
            s += pieces[pick(rng)];
        }
    }
    return s;
}

}  // namespace

TEST(Convert, EdgeCasesInOneBlockAndInBlocksOfEverySize) {
    for (const lead_set set : all_sets) {
        for (const edge_case& c : edge_cases()) {
            if (!holds_for(c, set))
                continue;
            const std::string in = testing::PrintToString(c.in);
            EXPECT_EQ(convert(set, c.in), c.out) << in << " build " << int(set);
            for (std::size_t size = 1; size < c.in.size(); size++)
                EXPECT_EQ(convert(set, c.in, {size}), c.out) << in << " in blocks of " << size;
            for (std::size_t split = 1; split < c.in.size(); split++)
                EXPECT_EQ(convert(set, c.in, {split, c.in.size()}), c.out)
                    << in << " split at " << split;
        }
    }
}

TEST(Convert, LeadBytesAreExactlyTheBuildsSet) {
    // Each byte from 0x80 up at every place of an eight-byte group, among plain text.
    for (const lead_set set : all_sets) {
        for (int c = 0x80; c < 0x100; c++) {
            const bool is_lead = set == lead_set::shift_jis
                                     ? (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xef)
                                     : set == lead_set::big5 && c >= 0xa1 && c <= 0xfe;
            for (std::size_t at = 0; at < 9; at++) {
                const std::string before(at, 'a');
                const std::string in = before + static_cast<char>(c) + "A0123456789abcdef";
                const std::string expected =
                    is_lead ? before + "\x7f" + static_cast<char>(c) + "\x7f" "65\x7f"
                                  + "0123456789abcdef"
                            : in;
                ASSERT_EQ(convert(set, in), expected) << "byte " << c << " at " << at;
            }
        }
    }
}

TEST(Convert, AmpersandsAreFoundAtEveryPlaceAmongAnyBytes) {
    // Bytes next to "&" in value ("%", "'", 0xA6) must not hide it or be taken for it.
    std::string noise;
    for (int c = 0; c < 256; c++) {
        if (c != '&' && c != 0x7f)
            noise += static_cast<char>(c);
    }
    for (std::size_t at = 0; at < 24; at++) {
        const std::string in = "%''%\xa6\xa6" + std::string(at, '\'') + "&U-beef;" + "%'\xa6";
        const std::string out = convert(lead_set::none, in);
        EXPECT_EQ(out, "%''%\xa6\xa6" + std::string(at, '\'')
                           + "\x7f" "72\x7f" "UTF8\x7f\x7f\"0BE\x7f\"0EF\x7f" + "%'\xa6")
            << at;
    }
    EXPECT_EQ(convert(lead_set::none, noise + noise), noise + noise);
}

TEST(Convert, RandomInputComesBackWhenTheFormsAreUndone) {
    int pairs = 0, references = 0;
    for (const lead_set set : all_sets) {
        for (unsigned seed = 1; seed <= 150; seed++) {
            std::mt19937 rng(seed);
            const std::string in = random_input(rng, 600 + seed * 7);
            const std::string out = convert(set, in);
            // Block boundaries anywhere change nothing, nor does the state machine alone.
            ASSERT_EQ(convert(set, in, {1}), out) << "seed " << seed;
            std::uniform_int_distribution<std::size_t> size(1, 24);
            std::vector<std::size_t> sizes;
            for (int k = 0; k < 200; k++)
                sizes.push_back(size(rng));
            ASSERT_EQ(convert(set, in, sizes), out) << "seed " << seed;

            decoded d;
            ASSERT_NO_THROW(d = decode(out)) << "seed " << seed;
            pairs += d.pairs;
            references += d.references;
            ASSERT_EQ(d.bytes.size(), in.size()) << "seed " << seed;
            for (std::size_t i = 0; i < in.size(); i++) {
                const char expected = d.folded[i] && in[i] >= 'a' ? in[i] - 'a' + 'A' : in[i];
                ASSERT_EQ(d.bytes[i], expected) << "seed " << seed << " byte " << i;
            }
            if (set == lead_set::none) {
                EXPECT_EQ(d.pairs, 0);
            }
        }
    }
    EXPECT_GT(pairs, 10000);  // the input does reach the forms
    EXPECT_GT(references, 1000);
}

TEST(Convert, FormsAtEveryPlaceOfLongInputMatchByteAtATime) {
    // Long input goes sixteen bytes at a time; forms straddling those groups, or split
    // by the end of a block anywhere (a long run of pairs up to its last byte), must come
    // out as they do one byte at a time.
    const std::vector<std::string> forms = {
        "\x82\xa0", "\xa4\x40\xa4\x40", "\x82\x82\x82", "\x82\x82\x82\x82", "&C1-4e2d;",
        "&U-00e9;", "&C1-4e", "\x82&C1-0041;", "&&C0-a4a4;", "&C1-00\x82\xa0;", "\xfe&",
        "& \x82\xa0&\xa4\x40", "&&&U-0041;", "&C", "&U", "&c1-0041;", "&C8-1234;",
        "\x82&U-0041;", std::string(41, '\x82'), std::string(40, '\xa4'),
    };
    for (const lead_set set : all_sets) {
        for (const std::string& form : forms) {
            for (std::size_t at = 0; at < 140; at++) {
                const std::string in = std::string(at, 'a') + form + std::string(200, 'b');
                const std::string expected = convert(set, in, {1});
                ASSERT_EQ(convert(set, in), expected)
                    << testing::PrintToString(form) << " at " << at << " build " << int(set);
                for (std::size_t split = at; split <= at + form.size(); split++)
                    ASSERT_EQ(convert(set, in, {split, in.size()}), expected)
                        << testing::PrintToString(form) << " at " << at << " split at " << split;
            }
        }
    }
}
