// minidex against hostile input of its own: megabyte lines.
#include "run_program.h"

#include <gtest/gtest.h>

TEST(MinidexHostile, MegabyteLinesAreJudgedByTheirFirstPiece) {
    // Only the first 99 characters of a line are read as it; the message quotes just those.
    const std::string mb(1 << 20, 'x');
    const struct {
        const char* message;
        int status;
        std::string before;  // lines before the megabyte line
        std::string line;
        std::string out;
    } cases[] = {
        {"entry too long", 246, "!1\n", "+ a \\\\{k}" + mb + "\n", ""},
        {"missing blank after alpha", 252, "!1\n", "+ " + mb + " \\\\{k}\n", ""},
        {"missing '!'", 255, "!1\n", mb + "\n", "\\donewithpage1\n"},
        {"page number too long", 254, "", "!" + mb + "\n", ""},
    };
    for (const auto& c : cases) {
        const run_result r = run_program(MINIDEX_BIN, {"minidex"}, c.before + c.line);
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_EQ(r.out, c.out) << c.message;
        EXPECT_EQ(r.err, std::string(c.message) + "!\n" + c.line.substr(0, 99));
    }
}
