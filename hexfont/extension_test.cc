// The extension of a name and its replacement.
#include "extension.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

// The result is copied before it is freed, and freed only when it is new storage rather than name
// itself.
std::string replaced(const char* name)
{
    const char* result = replace_extension(name, ".pfa");
    std::string copy = result;
    if (result != name)
        std::free(const_cast<char*>(result));
    return copy;
}

}  // namespace

TEST(Extension, BeginsAtTheFirstDotOfTheBaseName) {
    EXPECT_STREQ(find_extension("font.pfb"), ".pfb");
    EXPECT_STREQ(find_extension("font.old.pfb"), ".old.pfb");
    EXPECT_STREQ(find_extension("dir.d/sub.d/font.pfb"), ".pfb");  // dots of directories
    EXPECT_STREQ(find_extension("dir/.pfb"), ".pfb");              // a dot file is all extension
    EXPECT_STREQ(find_extension(".x.pfb"), ".x.pfb");
    const char* bare = "fonts.d/font";
    // "fonts.d/font" has 12 characters, so bare + 12 is its null; the dot of "fonts.d" lies before
    // the last slash.
    EXPECT_EQ(find_extension(bare), bare + 12);  // the end of the name
    const char* slash = "fonts/";
    // "fonts/" has an empty base name, so the extension begins at its end, 6.
    EXPECT_EQ(find_extension(slash), slash + 6);
}

TEST(Extension, ReplacedByPfa) {
    EXPECT_EQ(replaced("font.pfb"), "font.pfa");
    EXPECT_EQ(replaced("fonts.d/font"), "fonts.d/font.pfa");
    EXPECT_EQ(replaced("font.old.pfb"), "font.pfa");
    EXPECT_EQ(replaced("dir/.pfb"), "dir/.pfa");
    // The extension "." differs from ".pfa", so it is replaced whole rather than extended.
    EXPECT_EQ(replaced("font."), "font.pfa");
    EXPECT_EQ(replaced("font.PFA"), "font.pfa");
    // The extension is ".pfa.pfb", from the first dot, so the stem is just "font".
    EXPECT_EQ(replaced("font.pfa.pfb"), "font.pfa");
    EXPECT_EQ(replaced("d.pfa/font"), "d.pfa/font.pfa");
    EXPECT_EQ(replaced("./font.pfb"), "./font.pfa");
    EXPECT_EQ(replaced("fonts./font"), "fonts./font.pfa");
    // An empty name has its extension at its end: stem 0, and the result is ".pfa" alone.
    EXPECT_EQ(replaced(""), ".pfa");
}

TEST(Extension, AlreadyPfaGivesTheNameItself) {
    const char* name = "dir/font.pfa";
    // EXPECT_EQ compares the pointers: the very name comes back, nothing allocated, nothing to
    // free.
    EXPECT_EQ(replace_extension(name, ".pfa"), name);
    const char* dot_file = ".pfa";
    EXPECT_EQ(replace_extension(dot_file, ".pfa"), dot_file);
}
