// Standard input read in blocks: forms across block boundaries, the file offset, a file
// that shrinks while it is read, and a failed read.
#include "convert.h"
#include "input.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct collected {
    std::string out;
    int fd = -1;
    off_t shrink_to = -1;  // after the first piece, truncate the file to this size
};

void collect(const unsigned char* data, std::size_t size, void* context)
{
    auto* c = static_cast<collected*>(context);
    c->out.append(reinterpret_cast<const char*>(data), size);
    if (c->shrink_to >= 0 && ftruncate(c->fd, c->shrink_to) != 0)
        throw std::runtime_error("no truncate");
    c->shrink_to = -1;
}

std::string convert_whole(lead_set set, const std::string& in)
{
    converter conv(set);
    std::vector<unsigned char> buffer(converter::output_bound(in.size()));
    unsigned char* end = conv.convert(reinterpret_cast<const unsigned char*>(in.data()),
                                      in.size(), buffer.data());
    end = conv.finish(end);
    return std::string(reinterpret_cast<const char*>(buffer.data()), end - buffer.data());
}

// A file in a fresh directory holding bytes, open for reading and writing.
struct temp_file {
    temp_dir dir;
    int fd;
    explicit temp_file(const std::string& bytes)
        : fd(open((dir.path() + "/in").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600))
    {
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())
            || lseek(fd, 0, SEEK_SET) != 0)
            throw std::runtime_error("no temporary file");
    }
    ~temp_file() { close(fd); }
};

}  // namespace

TEST(Input, FormsAcrossReadBlocksComeOutAsInOnePiece) {
    // Forms that end at each place around the boundaries of the read blocks, from a file
    // whose offset is not at its start; then the same bytes read from a pipe, whose reads
    // end wherever the writer's pieces do.
    const std::vector<std::string> forms = {"\x82\xa0", "\xa4\x40\x82\x82\x82", "&C1-4e2d;",
                                            "&U-00e9;", "&C1-4e", "&&C0-a4a4;", "\x81&"};
    std::mt19937 rng(3);
    std::uniform_int_distribution<std::size_t> pick(0, forms.size() - 1);
    const std::string skipped = "&C1-";  // before the offset: never seen
    std::string in;
    for (std::size_t k = 1; k <= 4; k++) {
        for (std::size_t shift = 0; shift < 12; shift++) {
            const std::string& form = forms[pick(rng)];
            in.resize(k * read_block_size - form.size() + shift - 6, 'a');
            in += form;
        }
    }
    in += "&C1-00";
    for (const lead_set set : {lead_set::none, lead_set::shift_jis, lead_set::big5}) {
        const std::string expected = convert_whole(set, in);
        temp_file file(skipped + in);
        ASSERT_EQ(lseek(file.fd, static_cast<off_t>(skipped.size()), SEEK_SET),
                  static_cast<off_t>(skipped.size()));
        converter conv(set);
        collected c;
        EXPECT_EQ(convert_input(file.fd, conv, collect, &c), 0);
        EXPECT_TRUE(c.out == expected) << "file, build " << int(set);

        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t writer = fork();
        if (writer == 0) {
            close(fds[0]);
            bool ok = true;
            for (std::size_t done = 0; ok && done < in.size(); done += 4093) {
                const std::size_t n = std::min<std::size_t>(4093, in.size() - done);
                ok = write(fds[1], in.data() + done, n) == static_cast<ssize_t>(n);
            }
            _exit(ok ? 0 : 1);
        }
        close(fds[1]);
        converter piped(set);
        collected p;
        EXPECT_EQ(convert_input(fds[0], piped, collect, &p), 0);
        close(fds[0]);
        int status = 0;
        waitpid(writer, &status, 0);
        EXPECT_TRUE(p.out == expected) << "pipe, build " << int(set);
    }
}

TEST(Input, FileThatShrinksWhileReadEndsAtItsNewEnd) {
    // The file loses its tail after the first block is converted: the input ends where the
    // file now does, with what was converted kept and nothing lost or made up.
    const std::size_t block = read_block_size;
    std::string in(block - 4, 'a');
    in += "&C1-";
    in += std::string(block, '\x82');
    in += std::string(block, 'b');
    temp_file file(in);
    converter conv(lead_set::shift_jis);
    collected c;
    c.fd = file.fd;
    c.shrink_to = static_cast<off_t>(block + 4096);
    EXPECT_EQ(convert_input(file.fd, conv, collect, &c), 0);
    EXPECT_TRUE(c.out == convert_whole(lead_set::shift_jis, in.substr(0, block + 4096)))
        << c.out.size();
}

TEST(Input, FailedReadEndsTheInputAndGivesItsError) {
    // A reference held back from earlier input goes out as it was read.
    temp_dir dir;
    const int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    converter conv(lead_set::big5);
    std::vector<unsigned char> buffer(converter::output_bound(4));
    const unsigned char held[] = {'&', 'C', '1', '-'};
    EXPECT_EQ(conv.convert(held, sizeof held, buffer.data()), buffer.data());
    collected c;
    EXPECT_EQ(convert_input(fd, conv, collect, &c), EISDIR);
    EXPECT_EQ(c.out, "&C1-");
    close(fd);
}
