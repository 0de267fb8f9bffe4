// The three converters against hostile input: every byte value, megabyte runs of what
// starts a form, a FIFO, arguments by the thousand and of 100 KB, a full device.
#include "fifo_peer.h"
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

TEST(IdeoentHostile, StandardInputFromAFifo) {
    temp_dir dir;
    for (const variant& v : variants) {
        run_options o;
        o.in_path = dir.file(std::string(v.name) + ".in");
        fifo_peer reference = fifo_peer::writer(o.in_path, "&U-0041;");
        const run_result r = run_program(v.path, {v.name}, o);
        EXPECT_EQ(r.status, 0) << v.name;
        EXPECT_EQ(r.out, v.header() + "\x7f" "72\x7f" "UTF8\x7f\x7f\"000\x7f\"041\x7f");
        EXPECT_EQ(r.err, "") << v.name;

        o.in_path = dir.file(std::string(v.name) + ".empty");
        fifo_peer empty = fifo_peer::writer(o.in_path, "");
        const run_result nothing = run_program(v.path, {v.name}, o);
        EXPECT_EQ(nothing.status, 0) << v.name;
        EXPECT_EQ(nothing.out, v.header()) << v.name;
    }
}

TEST(IdeoentHostile, ArgumentsByTheThousandAndOfAHundredKilobytesAreIgnored) {
    for (const variant& v : variants) {
        std::vector<std::string> args(3000, "--help");
        args.front() = v.name;
        args.back() = std::string(100000, '\xa4');
        const run_result r = run_program(v.path, args, "&C0-a4a4;");
        EXPECT_EQ(r.status, 0) << v.name;
        EXPECT_EQ(r.err, "") << v.name;
        EXPECT_EQ(r.out, v.header() + "\x7f" "72\x7f" "Bg5\x7f\x7f\"0A4\x7f\"0A4\x7f");
    }
}

TEST(IdeoentHostile, HeaderAloneToAFullDevice) {
    run_options full;
    full.out_path = "/dev/full";
    for (const variant& v : variants) {
        const run_result r = run_program(v.path, {v.name}, full);
        EXPECT_EQ(r.status, 1) << v.name;
        EXPECT_EQ(r.err, std::string(v.name) + ": write error: No space left on device\n");
    }
}
