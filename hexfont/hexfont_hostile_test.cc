// hexfont against hostile input: FIFOs and directories for its files, odd bytes and 100 KB
// in names, arguments by the thousand, megabyte segments.  Its input is never changed.
#include "fifo_peer.h"
#include "run_program.h"
#include "test_font.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const std::string font = segment(1, "a\r") + segment(2, "\x01\xfe") + end_segment;
const std::string converted = "a\n01fe\n";

class HexfontHostile : public testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(inputs.changed(), std::vector<std::string>{}); }
    run_result hexfont(std::vector<std::string> args)
    {
        args.insert(args.begin(), "hexfont");
        run_options options;
        options.cwd = dir.path();
        options.env = {"DIRSEEK_TRACE="};
        return run_program(HEXFONT_BIN, args, options);
    }
    void expect(const std::vector<std::string>& args, int status, const std::string& err)
    {
        const run_result r = hexfont(args);
        EXPECT_EQ(r.status, status) << args.size();
        EXPECT_EQ(r.out, "") << args.size();
        EXPECT_TRUE(r.err == err) << r.err.substr(0, 80);
    }

    temp_dir dir;
    kept_files inputs{dir};
};

}  // namespace

TEST_F(HexfontHostile, FifosAndDirectoriesForItsFiles) {
    {
        fifo_peer in = fifo_peer::writer(dir.file("in.pfb"), font);
        expect({"in.pfb", "out.pfa"}, 0, "");
        EXPECT_EQ(read_file(dir.file("out.pfa")), converted);
    }
    inputs.write("f.pfb", font);
    fifo_peer out = fifo_peer::reader(dir.file("pipe.pfa"));
    expect({"f.pfb", "pipe.pfa"}, 0, "");
    EXPECT_EQ(out.finish(), converted);

    // A FIFO that would be both: the output would come back as input.
    fifo_peer loop = fifo_peer::writer(dir.file("loop.pfa"), font);
    expect({"loop.pfa"}, 1, "hexfont: output file loop.pfa would overwrite the input\n");

    ASSERT_EQ(mkdir(dir.file("f.pfa").c_str(), 0755), 0);
    expect({"f.pfb"}, 1, "Can't open f.pfa\n");
}

TEST_F(HexfontHostile, OddAndHugeNamesAndArgumentsByTheThousand) {
    inputs.write("\xe9\xff.pfb", font);
    expect({"\xe9\xff.pfb"}, 0, "");
    EXPECT_EQ(read_file(dir.file("\xe9\xff.pfa")), converted);

    inputs.write("f.pfb", font);
    const std::string huge(100000, '\xe9');
    expect({huge}, 1, "Can't open " + huge + "\n");
    expect({"f.pfb", huge}, 1, "Can't open " + huge + "\n");
    std::vector<std::string> names(3000, "f.pfb");
    expect(names, 1, "Usage: hexfont [-v] pfbfile [pfafile]\n");

    // Options by the thousand, and one group of 100 KB.
    std::vector<std::string> options(3000, "-v");
    options.insert(options.end(), {"-" + std::string(100000, 'v'), "f.pfb", "o.pfa"});
    const run_result r = hexfont(options);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "Type: 1,  plain text, length 2\nType: 2,  binary data, length 2\n"
              "Type: 3, End of file\n");
    EXPECT_EQ(read_file(dir.file("o.pfa")), converted);
}

TEST_F(HexfontHostile, MegabyteSegmentsOfEveryOctet) {
    std::string octets;
    for (int i = 0; i < (1 << 20) + 7; i++)
        octets += static_cast<char>(i * 7 % 256);
    std::string text = octets;
    std::replace(text.begin(), text.end(), '\r', '\n');
    std::string hex;
    for (std::size_t i = 0; i < octets.size(); i++) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(octets[i]));
        hex += pair;
        if ((i + 1) % 30 == 0)
            hex += '\n';
    }
    inputs.write("big.pfb", segment(1, octets) + segment(2, octets) + "\x80\x03");
    expect({"big.pfb"}, 0, "");
    EXPECT_TRUE(read_file(dir.file("big.pfa")) == text + hex + "\n");
}
