// hexfont against hostile input of its own: FIFOs and directories for its output, megabyte
// segments.  Its input is never changed.
#include "fifo_peer.h"
#include "forms.h"
#include "hostile_fixture.h"

#include <algorithm>
#include <sys/stat.h>

namespace {

const std::string font = segment(1, "a\r") + segment(2, "\x01\xfe") + font_end;
const std::string converted = "a\n01fe\n";

class HexfontHostile : public hostile_fixture {
protected:
    void expect(std::vector<std::string> args, int status, const std::string& err)
    {
        args.insert(args.begin(), "hexfont");
        run_options options;
        options.env = {"DIRSEEK_TRACE="};
        const run_result r = run_in_dir(HEXFONT_BIN, args, options);
        EXPECT_EQ(r.status, status) << args.size();
        EXPECT_EQ(r.out, "") << args.size();
        EXPECT_TRUE(r.err == err) << r.err.substr(0, 80);
    }
};

}  // namespace

TEST_F(HexfontHostile, FifosAndDirectoriesForItsFiles) {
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

TEST_F(HexfontHostile, MegabyteSegmentsOfEveryOctet) {
    std::string octets;
    for (int i = 0; i < (1 << 20) + 7; i++)
        octets += static_cast<char>(i * 7 % 256);
    std::string text = octets;
    std::replace(text.begin(), text.end(), '\r', '\n');
    inputs.write("big.pfb", segment(1, octets) + segment(2, octets) + font_end);
    expect({"big.pfb"}, 0, "");
    EXPECT_TRUE(read_file(dir.file("big.pfa")) == text + hex_lines(octets) + "\n");
}
