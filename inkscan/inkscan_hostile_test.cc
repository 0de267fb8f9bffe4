// inkscan against hostile input of its own: megabyte and NUL-laden header lines.
#include "run_program.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

const std::string dot = "P4\n8 1\n\x80";  // one pixel of ink at the top left
const std::string dot_box =
    "%%BoundingBox: 0 0 1 1\n%%HiResBoundingBox: 0.000000 0.000000 1.000000 1.000000\n";
const std::string not_picture = "inkscan: ERROR -- - STDIN - is not in ppmraw or pbmraw format\n";
const std::string no_size = "inkscan: ERROR -- no valid picture size in - STDIN -\n";

}  // namespace

TEST(InkscanHostile, MegabyteAndNulLadenHeaderLines) {
    // Header lines are read 1023 characters at a time, each piece a line of its own; a NUL
    // ends the text of its line.
    const std::string mb(1 << 20, 'c');
    const struct {
        std::string in, out, err;
    } cases[] = {
        {mb + "\n" + dot, dot_box, ""},                             // skipped before the magic
        {"P4\n#" + mb + "\n8 1\n\x80", "", no_size},                // the comment's second piece
        {"P4\n" + std::string(1 << 20, '0') + "8 1\n\x80", "", no_size},
        {"\0P4\nP4\0\n"s + dot, dot_box, ""},
        {"P4\0\n8 1\n\x80"s, "", not_picture},
        {"P4\n8\0 1\n\x80"s, "", no_size},
    };
    for (const auto& c : cases) {
        const run_result r = run_program(INKSCAN_BIN, {"inkscan"}, c.in);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.out) << testing::PrintToString(c.in.substr(0, 20));
        EXPECT_EQ(r.err, c.err) << testing::PrintToString(c.in.substr(0, 20));
    }
}
