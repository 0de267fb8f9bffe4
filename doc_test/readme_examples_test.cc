// Every example the README shows runs, exactly as shown, in a copy of examples/ beside a
// link "build" to the build folder, and prints exactly what the README shows.
#include "run_program.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct example {
    std::vector<std::string> commands;  // the text after each "$ "
    std::string transcript;             // the block as shown, commands and output
};

// The indented blocks of the README that hold at least one "$ " command.  A block runs
// over blank lines up to the next line that is not indented.
std::vector<example> readme_examples(const std::string& text)
{
    std::vector<example> examples;
    std::istringstream in(text);
    std::string line;
    example current;
    std::string blanks;
    auto finish = [&] {
        if (!current.commands.empty())
            examples.push_back(current);
        current = {};
        blanks.clear();
    };
    while (std::getline(in, line)) {
        if (line.empty()) {
            if (!current.transcript.empty())
                blanks += "\n";
            continue;
        }
        if (!line.starts_with("    ")) {
            finish();
            continue;
        }
        line.erase(0, 4);
        if (line.starts_with("$ "))
            current.commands.push_back(line.substr(2));
        current.transcript += blanks + line + "\n";
        blanks.clear();
    }
    finish();
    return examples;
}

std::string single_quoted(const std::string& s)
{
    std::string q = "'";
    for (const char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A shell script that prints each command as the README shows it, then runs it with $?
// still that of the command before, so "echo $?" works as in a terminal.
std::string transcript_script(const example& e)
{
    std::string script = "status=0\n";
    for (const std::string& command : e.commands) {
        script += "printf '%s\\n' " + single_quoted("$ " + command) + "\n";
        script += "(exit $status)\n" + command + "\nstatus=$?\n";
    }
    return script;
}

// Run "sh -c script" in dir with standard output and standard error on one pipe, as
// "2>&1 | cat" would: the lines and messages come in the order the programs wrote them,
// and a build machine without pseudo-terminals runs it as well as a desktop.  Returns
// what came through the pipe.
std::string run_merged(const std::string& script, const std::string& dir)
{
    int ends[2];
    if (pipe(ends) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return "";
    }
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDONLY);
        if (null < 0 || chdir(dir.c_str()) != 0)
            _exit(127);
        dup2(null, 0);
        dup2(ends[1], 1);
        dup2(ends[1], 2);
        close(null);
        close(ends[0]);
        close(ends[1]);
        setenv("DIRSEEK_PATH", "", 1);
        setenv("DIRSEEK_TRACE", "", 1);
        execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = read(ends[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0)
            out.append(buffer, static_cast<std::size_t>(n));
    }
    close(ends[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 127) << "sh: status " << status;
    return out;
}

// The first command of the example that names a program not found in PATH, or "".  The
// kit's own programs are named by their path; a leading VAR=value is not a command.
std::string missing_tool(const example& e)
{
    const char* path = std::getenv("PATH");
    for (const std::string& command : e.commands) {
        std::istringstream words(command);
        std::string word;
        while (words >> word && word.find('=') != std::string::npos) {
        }
        if (word.empty() || word.find('/') != std::string::npos)
            continue;
        bool found = false;
        std::istringstream dirs(path != nullptr ? path : "");
        for (std::string dir; !found && std::getline(dirs, dir, ':');)
            found = access((dir + "/" + word).c_str(), X_OK) == 0;
        if (!found)
            return word;
    }
    return "";
}

TEST(ReadmeExamples, BlocksAreFoundWithTheirCommandsAndBlankLines)
{
    const std::vector<example> found = readme_examples(
        "text\n\n    cmake --build\n\ntext\n\n    $ a 'x'\n    out\n\n    more\n\n"
        "text\n    $ b\n    $ c\n");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].commands, std::vector<std::string>{"a 'x'"});
    EXPECT_EQ(found[0].transcript, "$ a 'x'\nout\n\nmore\n");
    EXPECT_EQ(found[1].commands, (std::vector<std::string>{"b", "c"}));
}

TEST(ReadmeExamples, GiveTheOutputShown)
{
    const std::vector<example> examples =
        readme_examples(read_file(SOURCE_DIR "/README.md"));
    ASSERT_GE(examples.size(), 10u);

    temp_dir dir;
    namespace fs = std::filesystem;
    fs::copy(SOURCE_DIR "/examples", dir.path(), fs::copy_options::recursive);
    // KIT_EXAMPLES_BUILD names another "build", as for the installed programs.
    const char* build = std::getenv("KIT_EXAMPLES_BUILD");
    fs::create_directory_symlink(build != nullptr ? build : BUILD_DIR, dir.file("build"));
    std::set<std::string> lacking;
    for (const example& e : examples) {
        const std::string tool = missing_tool(e);
        if (!tool.empty()) {
            lacking.insert(tool);
            continue;
        }
        EXPECT_EQ(run_merged(transcript_script(e), dir.path()), e.transcript);
    }
    if (!lacking.empty()) {
        std::string names;
        for (const std::string& tool : lacking)
            names += " " + tool;
        GTEST_SKIP() << "not installed:" << names << "; the examples that use them were not run";
    }
}

}  // namespace
