// The three converters against hostile input of their own: every byte value, megabyte runs
// of what starts a form.
#include "run_program.h"

#include <gtest/gtest.h>
#include <utility>

namespace {

struct variant {
    const char* path;
    const char* name;
    std::vector<std::pair<int, int>> leads;  // ranges of lead bytes
    char sample_lead;                        // one of them, or an ordinary byte if none
    std::string header() const
    {
        return std::string("\\def\\CNSpreproc{") + name + " (Ideopack ver. 4.8.4)}";
    }
    bool is_lead(char c) const
    {
        for (const auto& [low, high] : leads) {
            if (static_cast<unsigned char>(c) >= low && static_cast<unsigned char>(c) <= high)
                return true;
        }
        return false;
    }
};

const variant variants[] = {
    {IDEOENT_BIN, "ideoent", {}, '\x82'},
    {IDEOENTSJ_BIN, "ideoentsj", {{0x81, 0x9f}, {0xe0, 0xef}}, '\x82'},
    {IDEOENTB5_BIN, "ideoentb5", {{0xa1, 0xfe}}, '\xa4'},
};

// The double-byte form of a lead and a trail byte.
std::string pair_form(char lead, char trail)
{
    return "\x7f" + std::string(1, lead) + "\x7f" +
           std::to_string(static_cast<unsigned char>(trail)) + "\x7f";
}

}  // namespace

TEST(IdeoentHostile, EveryByteValueAloneAndAsTrailByte) {
    for (const variant& v : variants) {
        std::string in, out;
        for (int b = 0; b < 256; b++) {
            const char c = static_cast<char>(b);
            const std::string plain = {c, 'a'};
            in += plain;
            out += v.is_lead(c) ? pair_form(c, 'a') : plain;
            if (v.is_lead(v.sample_lead)) {
                in += {v.sample_lead, c};  // a trail "&" or lead byte starts nothing
                out += pair_form(v.sample_lead, c);
            }
        }
        const run_result r = run_program(v.path, {v.name}, in);
        EXPECT_EQ(r.status, 0) << v.name;
        EXPECT_EQ(r.err, "") << v.name;
        EXPECT_EQ(r.out, v.header() + out) << v.name;
    }
}

TEST(IdeoentHostile, MegabyteRunsOfWhatStartsAForm) {
    // Every "&" and every "&C1-00" fails at the next one, which starts afresh; an odd run
    // of lead bytes ends in a lead byte without its trail byte.
    const std::string ampersands(1 << 20, '&');
    std::string cut;
    for (int i = 0; i < 200000; i++)
        cut += "&C1-00";
    for (const variant& v : variants) {
        const std::string leads((1 << 20) + 1, v.sample_lead);
        std::string out = ampersands + cut;
        if (v.is_lead(v.sample_lead)) {
            for (int i = 0; i < 1 << 19; i++)
                out += pair_form(v.sample_lead, v.sample_lead);
            out += "\x7f" + std::string(1, v.sample_lead) + "\x7f";
        } else {
            out += leads;
        }
        const run_result r = run_program(v.path, {v.name}, ampersands + cut + leads);
        EXPECT_EQ(r.status, 0) << v.name;
        EXPECT_EQ(r.err, "") << v.name;
        EXPECT_TRUE(r.out == v.header() + out) << v.name;
    }
}
