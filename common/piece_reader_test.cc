// The piece reader against fgets with 100 characters of room, and its read errors.
#include "piece_reader.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

piece_reader reader;  // static, as the programs keep it

// Every piece of in, read with next or with next_terminated.
std::vector<std::string> pieces_of(std::FILE* in, bool terminated = false)
{
    reader.start(fileno(in));
    std::vector<std::string> pieces;
    std::string_view piece;
    while (terminated ? reader.next_terminated(piece) : reader.next(piece)) {
        if (terminated) {
            EXPECT_EQ(piece.data()[piece.size()], '\0');
        }
        pieces.emplace_back(piece);
    }
    EXPECT_EQ(reader.error(), 0);
    return pieces;
}

}  // namespace

TEST(PieceReader, SamePiecesAsTheStandardLineRead) {
    // Random lines of every length, NULs among them, across many buffer refills, with
    // and without a newline at the end.
    std::mt19937 random(5);
    for (const bool final_newline : {true, false}) {
        std::string contents;
        while (contents.size() < 300000) {
            const std::size_t length = random() % 4 == 0 ? random() % 400 : random() % 40;
            for (std::size_t i = 0; i < length; i++)
                contents += random() % 50 == 0 ? '\0' : static_cast<char>('a' + random() % 26);
            contents += '\n';
        }
        if (!final_newline)
            contents += "last";
        std::FILE* in = std::tmpfile();
        std::fwrite(contents.data(), 1, contents.size(), in);
        std::rewind(in);
        // fgets hides where a piece with a NUL ends: take the length from the position.
        std::vector<std::string> expected;
        char line[100];
        long at = 0;
        while (std::fgets(line, sizeof line, in) != nullptr) {
            const long after = std::ftell(in);
            expected.emplace_back(line, static_cast<std::size_t>(after - at));
            at = after;
        }
        // The null after a piece must not show in the next one.
        for (const bool terminated : {false, true}) {
            std::rewind(in);
            const std::vector<std::string> pieces = pieces_of(in, terminated);
            ASSERT_EQ(pieces.size(), expected.size());
            for (std::size_t i = 0; i < pieces.size(); i++)
                ASSERT_EQ(pieces[i], expected[i]) << i;
        }
        std::fclose(in);
    }
}

TEST(PieceReader, ReadErrorIsNotTheEnd) {
    const int fd = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    reader.start(fd);
    std::string_view piece;
    EXPECT_FALSE(reader.next(piece));
    EXPECT_EQ(reader.error(), EISDIR);
    close(fd);
    // Starting again forgets the error and what was left of the file before.
    std::FILE* in = std::tmpfile();
    std::fputs("a\nb\n", in);
    std::rewind(in);
    EXPECT_EQ(pieces_of(in), (std::vector<std::string>{"a\n", "b\n"}));
    std::fclose(in);
}
