// Lines in pieces of 99 characters, the last line without a newline, refills and read errors.
#include "line_reader.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Each line as read; a "+" marks a newline the reader added.
std::vector<std::string> lines_of(const std::string& bytes)
{
    // A temporary file gives the reader a real descriptor, and rewind goes back to the start,
    // which also flushes what fwrite buffered so that read() sees every byte.
    std::FILE* f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    // The reader holds a buffer of 1 << 16 bytes, so it is kept on the heap rather than on the
    // test's stack.
    auto reader = std::make_unique<line_reader>(fileno(f));
    std::vector<std::string> lines;
    input_line line;
    while (reader->next(line))
        lines.push_back(std::string(line.text) + (line.newline_added ? "+" : ""));
    // A false from next with error() still 0 marks the end of the input, not a failed read.
    EXPECT_EQ(reader->error(), 0);
    std::fclose(f);
    return lines;
}

using lines = std::vector<std::string>;

}  // namespace

TEST(LineReader, LinesKeepTheirNewlines) {
    EXPECT_EQ(lines_of(""), lines{});
    EXPECT_EQ(lines_of("\n"), lines{"\n"});
    EXPECT_EQ(lines_of("!1\n+ a\n\n"), (lines{"!1\n", "+ a\n", "\n"}));
    using namespace std::string_literals;
    EXPECT_EQ(lines_of("a\0b\nc\n"s), (lines{"a\0b\n"s, "c\n"}));
}

TEST(LineReader, LongLinesComeInPiecesOfNinetyNine) {
    const std::string l98(98, 'a');
    EXPECT_EQ(lines_of(l98 + "\nx\n"), (lines{l98 + "\n", "x\n"}));
    const std::string l99(99, 'b');
    // Ninety-nine characters fill one piece, so the newline after them arrives alone as the next
    // line.
    EXPECT_EQ(lines_of(l99 + "\nx\n"), (lines{l99, "\n", "x\n"}));
    const std::string l250(250, 'c');
    // The 250 characters come as pieces of 99, 99 and a last 52, and only the last piece carries
    // the newline.
    EXPECT_EQ(lines_of(l250 + "\n"), (lines{std::string(99, 'c'),
                                             std::string(99, 'c'), std::string(52, 'c') + "\n"}));
}

TEST(LineReader, LastLineWithoutNewlineGetsOne) {
    EXPECT_EQ(lines_of("!1\n!12"), (lines{"!1\n", "!12\n+"}));
    EXPECT_EQ(lines_of("x"), (lines{"x\n+"}));
    const std::string l98(98, 'a');
    // The 98 characters and the added newline make 99, which still fits last_line_.
    EXPECT_EQ(lines_of(l98), (lines{l98 + "\n+"}));
    // Ninety-nine characters are a full read already: no newline is made up for them.
    const std::string l99(99, 'b');
    EXPECT_EQ(lines_of(l99), (lines{l99}));
    EXPECT_EQ(lines_of(l99 + "b"), (lines{l99, "b\n+"}));
}

TEST(LineReader, LinesAcrossRefillsArriveWhole) {
    std::string bytes;
    lines expected;
    // Line lengths i * 37 % 120 run from 0 to 119. For i = 3, the 111 characters and the newline
    // come as pieces of 99 and 13. Over 300000 bytes the reader must refill several times, so some
    // lines cross the end of its buffer.
    for (std::size_t i = 0; bytes.size() < 300000; i++) {
        std::string line(i * 37 % 120, static_cast<char>('a' + i % 26));
        line += '\n';
        bytes += line;
        for (; line.size() > 99; line.erase(0, 99))
            expected.push_back(line.substr(0, 99));
        expected.push_back(line);
    }
    EXPECT_EQ(lines_of(bytes), expected);
}

TEST(LineReader, ReadErrorIsNotTheEnd) {
    // A directory opens, but read() on it fails with EISDIR, so next returns false and keeps the
    // error.
    const int fd = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    auto reader = std::make_unique<line_reader>(fd);
    input_line line;
    EXPECT_FALSE(reader->next(line));
    EXPECT_EQ(reader->error(), EISDIR);
    close(fd);
}
