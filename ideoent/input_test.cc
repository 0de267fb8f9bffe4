// Standard input in mapped windows: forms across window boundaries, the file offset, and
// a file that shrinks under its mapping.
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

const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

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

TEST(Input, FormsAcrossWindowsComeOutAsInOnePiece) {
    // Forms that end at each place around the boundaries of one-page windows, from a file
    // whose offset is not at its start; then the same bytes read from a pipe.
    const std::vector<std::string> forms = {"\x82\xa0", "\xa4\x40\x82\x82\x82", "&C1-4e2d;",
                                            "&U-00e9;", "&C1-4e", "&&C0-a4a4;", "\x81&"};
    std::mt19937 rng(3);
    std::uniform_int_distribution<std::size_t> pick(0, forms.size() - 1);
    const std::string skipped = "&C1-";  // before the offset: never seen
    std::string in;
    for (std::size_t k = 1; k <= 6; k++) {
        for (std::size_t shift = 0; shift < 12; shift++) {
            const std::string& form = forms[pick(rng)];
            in.resize(k * page - skipped.size() - form.size() + shift - 6 + 4 * shift, 'a');
            in += form;
        }
    }
    in += "&C1-00";
    for (const lead_set set : {lead_set::none, lead_set::shift_jis, lead_set::big5}) {
        const std::string expected = convert_whole(set, in);
        temp_file file(skipped + in);
        ASSERT_EQ(lseek(file.fd, static_cast<off_t>(skipped.size()), SEEK_SET),
                  static_cast<off_t>(skipped.size()));
        for (const std::size_t window : {page, 3 * page, default_window}) {
            ASSERT_EQ(lseek(file.fd, static_cast<off_t>(skipped.size()), SEEK_SET),
                      static_cast<off_t>(skipped.size()));
            converter conv(set);
            collected c;
            EXPECT_EQ(convert_input(file.fd, conv, collect, &c, window), 0);
            EXPECT_TRUE(c.out == expected) << "window " << window << " build " << int(set);
            // The offset is left at the end, as reading to the end would leave it.
            EXPECT_EQ(lseek(file.fd, 0, SEEK_CUR), static_cast<off_t>(skipped.size() + in.size()));
        }

        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t writer = fork();
        if (writer == 0) {
            close(fds[0]);
            const bool ok = write(fds[1], in.data(), in.size()) == static_cast<ssize_t>(in.size());
            _exit(ok ? 0 : 1);
        }
        close(fds[1]);
        converter conv(set);
        collected c;
        EXPECT_EQ(convert_input(fds[0], conv, collect, &c, page), 0);
        close(fds[0]);
        int status = 0;
        waitpid(writer, &status, 0);
        EXPECT_TRUE(c.out == expected) << "pipe, build " << int(set);
    }
}

TEST(Input, FileThatShrinksUnderItsMappingIsAFailedRead) {
    // The file loses its tail after the first block is converted: the next block cannot be
    // read.  What was converted stays, the reference held back goes out as read, nothing of
    // the failed block is written, and the failure is EIO rather than a crash.
    const std::size_t block = 128 * 1024;
    std::string in(block - 4, 'a');
    in += "&C1-";
    in += std::string(block, '\x82');  // pairs that must never appear
    in += std::string(block, 'b');
    temp_file file(in);
    converter conv(lead_set::shift_jis);
    collected c;
    c.fd = file.fd;
    c.shrink_to = static_cast<off_t>(block + 2 * page);
    EXPECT_EQ(convert_input(file.fd, conv, collect, &c), EIO);
    EXPECT_TRUE(c.out == in.substr(0, block)) << c.out.size();

    // Shrunk past a whole window: that window is mapped beyond the end of the file.
    temp_file again(in);
    converter conv2(lead_set::big5);
    collected c2;
    c2.fd = again.fd;
    c2.shrink_to = 0;
    EXPECT_EQ(convert_input(again.fd, conv2, collect, &c2, page), EIO);
    EXPECT_TRUE(c2.out == in.substr(0, page)) << c2.out.size();
}
