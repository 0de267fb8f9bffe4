// Reading words: octet order, the first-octet limit, end of file at every octet.
#include "words.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A stream over a copy of bytes, closed when the object goes.
class byte_stream {
public:
    // Copies the bytes into a temporary file and rewinds it, so reading starts at the first octet.
    explicit byte_stream(const std::string& bytes) : file_(std::tmpfile())
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file_);
        std::rewind(file_);
    }
    ~byte_stream() { std::fclose(file_); }
    std::FILE* get() const { return file_; }

private:
    std::FILE* file_;
};

// Each value is cut to one octet by the char conversion.
std::string octets(std::initializer_list<unsigned> values)
{
    std::string s;
    for (const unsigned v : values)
        s += static_cast<char>(v);
    return s;
}

}  // namespace

TEST(WordReader, ReadsMostSignificantOctetFirst) {
    // The third word has 0x80 and 0xff after its first octet, which are allowed.
    const byte_stream in(octets({0x00, 0x01, 0x02, 0x03, 0x7f, 0xff, 0xff, 0xfe, 0x00, 0x80,
                                 0x00, 0xff}));
    word_reader reader(in.get());
    std::int32_t w = 0;
    ASSERT_EQ(reader.read(w), word_status::ok);
    EXPECT_EQ(w, 0x00010203);
    ASSERT_EQ(reader.read(w), word_status::ok);
    EXPECT_EQ(w, 0x7ffffffe);
    ASSERT_EQ(reader.read(w), word_status::ok);  // only the first octet is range-tested
    EXPECT_EQ(w, 0x008000ff);
    EXPECT_EQ(reader.read(w), word_status::end_of_file);
    // Three words plus the call that hit end of file.
    EXPECT_EQ(reader.words_read(), 4);  // the failed read counts too
}

TEST(WordReader, EndOfFileAtEachOctetAndALargeFirstOctet) {
    for (std::size_t cut = 0; cut < 4; cut++) {
        // The second word gets 0 to 3 octets; an end at a word boundary and an end inside a word
        // both give end_of_file.
        const byte_stream in(octets({0x00, 0x00, 0x00, 0x07, 0x01, 0x02, 0x03}).substr(0, 4 + cut));
        word_reader reader(in.get());
        std::int32_t w = 0;
        ASSERT_EQ(reader.read(w), word_status::ok);
        EXPECT_EQ(reader.read(w), word_status::end_of_file) << cut;
        EXPECT_EQ(reader.words_read(), 2);
    }
    // A lone 0x80, and 0xff at the head of two complete words: the first octet is refused in both
    // cases.
    for (const std::string& bytes : {octets({0x80}), octets({0xff, 0, 0, 0, 0, 0, 0, 0})}) {
        const byte_stream in(bytes);
        word_reader reader(in.get());
        std::int32_t w = 0;
        EXPECT_EQ(reader.read(w), word_status::first_octet_too_large);
    }
}

TEST(WordReader, ManyBlocksAndABadWordFarIn) {
    // More than one block of the reader's buffer, with a bad word after the first.
    std::vector<std::uint32_t> values;
    // 40000 words are 160000 octets, more than two of the reader's 65536-octet buffers; the shift
    // keeps each first octet within 0 to 127.
    for (std::uint32_t i = 0; i < 40000; i++)
        values.push_back(i * 2654435761u >> 1);
    // Octet 120000, inside the reader's second buffer.
    values[30000] = 0x80000000;
    std::string bytes;
    for (const std::uint32_t v : values)
        bytes += octets({v >> 24, v >> 16 & 0xff, v >> 8 & 0xff, v & 0xff});
    const byte_stream in(bytes);
    word_reader reader(in.get());
    std::int32_t w = 0;
    for (std::size_t i = 0; i < 30000; i++) {
        ASSERT_EQ(reader.read(w), word_status::ok) << i;
        ASSERT_EQ(static_cast<std::uint32_t>(w), values[i]) << i;
    }
    EXPECT_EQ(reader.read(w), word_status::first_octet_too_large);
    // The refused read counts: 30000 good reads plus one.
    EXPECT_EQ(reader.words_read(), 30001);
}

TEST(WordReader, FailedReadIsNoEndOfFile) {
    // fopen succeeds on a directory, but each read of it fails with EISDIR.
    std::FILE* directory = std::fopen("/", "rb");  // opens, but every read fails
    ASSERT_NE(directory, nullptr);
    word_reader reader(directory);
    std::int32_t w = 0;
    // The failed read is reported as read_error, not end_of_file, and the error number is kept.
    EXPECT_EQ(reader.read(w), word_status::read_error);
    EXPECT_EQ(reader.error(), EISDIR);
    EXPECT_EQ(reader.words_read(), 1);
    std::fclose(directory);
}
