// Search order, messages and traces of the path-search library.
#include "dirseek.h"
#include "run_program.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The path found, or "" for none; frees the library's string.
std::string found(const char* name, int format = dsk_ctp_format)
{
    char* path = dsk_find_file(name, format, 1);
    std::string result = path != nullptr ? path : "";
    std::free(path);
    return result;
}

class DirseekSearch : public testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("DIRSEEK_PATH");
        unsetenv("DIRSEEK_TRACE");
        ASSERT_EQ(mkdir(dir.file("a").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(dir.file("b").c_str(), 0755), 0);
    }
    temp_dir dir;
};

}  // namespace

TEST_F(DirseekSearch, TypedNameThenSuffixThenEachDirectoryInOrder) {
    dir.write("b/t.ctp", "");
    setenv("DIRSEEK_PATH", (dir.file("a") + ":" + dir.file("b")).c_str(), 1);
    EXPECT_EQ(found("t"), dir.file("b/t.ctp"));
    dir.write("a/t.ctp", "");
    EXPECT_EQ(found("t"), dir.file("a/t.ctp"));
    dir.write("a/t", "");
    EXPECT_EQ(found("t"), dir.file("a/t"));  // both forms in one directory before the next
    EXPECT_EQ(found(dir.file("t").c_str()), "");
    dir.write("t.ctp", "");
    EXPECT_EQ(found(dir.file("t").c_str()), dir.file("t.ctp"));
    dir.write("t", "");
    EXPECT_EQ(found(dir.file("t").c_str()), dir.file("t"));
    EXPECT_EQ(found("t.ctp"), dir.file("a/t.ctp"));  // no second suffix
}

TEST_F(DirseekSearch, SkipsDirectoriesEmptyElementsAndOtherFormats) {
    ASSERT_EQ(mkdir(dir.file("a/x").c_str(), 0755), 0);
    dir.write("b/x", "");
    dir.write("b/y.ctp", "");
    setenv("DIRSEEK_PATH", ("::" + dir.file("a") + "/::" + dir.file("b") + ":").c_str(), 1);
    EXPECT_EQ(found("x"), dir.file("b/x"));
    EXPECT_EQ(found("y", 0), "");  // only the translation-table format has a suffix
    EXPECT_EQ(found(""), "");
    EXPECT_EQ(found("/nonexistent/x"), "");  // an absolute name is not looked up in the path
    setenv("DIRSEEK_PATH", (dir.file("b") + "/.").c_str(), 1);
    EXPECT_EQ(found("x"), dir.file("b") + "/./x");  // a slash after a name ending in "."
}

TEST_F(DirseekSearch, WorkingDirectoryIsSearchedForRelativeNames) {
    dir.write("here.ctp", "");
    char* saved = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const std::string path = found("here");
    ASSERT_EQ(chdir(saved), 0);
    std::free(saved);
    EXPECT_EQ(path, "here.ctp");
}

TEST(Dirseek, InvocationNameIsTheBaseNameOfArgv0) {
    dsk_set_program_name("/usr/local/bin/mytool", "transdump");
    EXPECT_STREQ(dsk_def.invocation_name, "mytool");
    EXPECT_STREQ(dsk_def.program_name, "transdump");
    dsk_set_program_name(nullptr, "transdump");
    EXPECT_STREQ(dsk_def.invocation_name, "transdump");
}

TEST(Dirseek, FreesOnlyTheNamesItCopied) {
    // A caller may set the fields itself: its strings are its own to free.
    char* mine = strdup("set by the caller");
    dsk_def.invocation_name = mine;
    dsk_def.program_name = "transdump";
    dsk_set_program_name("/bin/td", "transdump");
    EXPECT_STREQ(mine, "set by the caller");
    std::free(mine);
    // The library's own copies may be handed back to it.
    dsk_set_program_name(dsk_def.invocation_name, dsk_def.program_name);
    EXPECT_STREQ(dsk_def.invocation_name, "td");
    EXPECT_STREQ(dsk_def.program_name, "transdump");
}

TEST(Dirseek, XfopenFailureIsFatalWithTheInvocationName) {
    dsk_set_program_name("./td", "transdump");
    EXPECT_EXIT(xfopen("/nonexistent/file.ctp", "rb"), testing::ExitedWithCode(1),
                "^td: fatal: /nonexistent/file\\.ctp: No such file or directory\\.\n$");
    FILE* f = xfopen("/dev/null", "rb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
}

TEST(Dirseek, TracedOpenAndCloseWriteOneLineEachOnlyWhenAsked) {
    temp_dir dir;
    const std::string name = dir.file("f");
    unsetenv("DIRSEEK_TRACE");
    testing::internal::CaptureStderr();
    FILE* f = dsk_fopen_trace(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dsk_fclose_trace(f), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    setenv("DIRSEEK_TRACE", "1", 1);
    testing::internal::CaptureStderr();
    f = dsk_fopen_trace(name.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dsk_fclose_trace(f), 0);
    errno = 0;
    EXPECT_EQ(dsk_fopen_trace(dir.file("none").c_str(), "rb"), nullptr);
    EXPECT_EQ(errno, ENOENT);  // the trace does not disturb the caller's errno
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "dirseek: fopen(" + name + ", rb) => ok\n" + "dirseek: fclose(" + name +
                  ") => ok\n" + "dirseek: fopen(" + dir.file("none") +
                  ", rb) => failed: No such file or directory\n");

    // 64 streams open at once are named when closed, a 65th is not; closing frees a place.
    std::vector<FILE*> streams;
    for (int i = 0; i < 65; i++)
        streams.push_back(dsk_fopen_trace(name.c_str(), "rb"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(dsk_fclose_trace(streams[64]), 0);
    EXPECT_EQ(dsk_fclose_trace(streams[0]), 0);
    streams[0] = dsk_fopen_trace(name.c_str(), "rb");
    for (std::size_t i = 0; i < 64; i++)
        EXPECT_EQ(dsk_fclose_trace(streams[i]), 0);
    const std::string closed = "dirseek: fclose(" + name + ") => ok\n";
    std::string expected = "dirseek: fclose(?) => ok\n" + closed + "dirseek: fopen(" + name +
                           ", rb) => ok\n";
    for (int i = 0; i < 64; i++)
        expected += closed;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
    unsetenv("DIRSEEK_TRACE");
}
