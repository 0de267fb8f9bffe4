// Process runner for black-box tests: run a built program and capture everything.
#ifndef KIT_TEST_SUPPORT_RUN_PROGRAM_H
#define KIT_TEST_SUPPORT_RUN_PROGRAM_H

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Whether the programs run under an emulator, as a cross build's tests run them under
// qemu-user.  A cap on a program's address space then caps the emulator's, which is far
// larger: such a test cannot mean anything there, and says so.
constexpr bool programs_emulated = KIT_EMULATED;
constexpr const char* no_address_space_cap =
    "skipped under the emulator: an address-space cap would cap the emulator itself";

struct run_result {
    int status;       // exit status, or 128 + signal number if the program was killed
    std::string out;  // exact bytes of standard output
    std::string err;  // exact bytes of standard error
};

// Every member has its default, so that a test names only those it sets.
struct run_options {
    std::string in = {};                // bytes on standard input
    std::string in_path = {};           // if set, standard input is opened on this path instead
    std::string out_path = {};          // if set, standard output goes to this path (/dev/full)
    std::string cwd = {};               // working directory; empty: the test's own
    std::vector<std::string> env = {};  // NAME=VALUE pairs added to (or replacing in) the test's
};

// Run path with exactly argv (argv[0] included, chosen freely), without a shell.
// The three streams live in temporary files, so no amount of output can deadlock.
run_result run_program(const std::string& path, const std::vector<std::string>& argv,
                       std::string_view in = {});
run_result run_program(const std::string& path, const std::vector<std::string>& argv,
                       const run_options& options);

// A fresh empty directory under TMPDIR (or /tmp), removed with its contents when
// the object goes.  Tests put their files here.
class temp_dir {
public:
    temp_dir();
    ~temp_dir();
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;

    const std::string& path() const { return path_; }
    // path()/name
    std::string file(std::string_view name) const;
    // Write bytes to path()/name (mode 0644), making any folders on the way, and return its
    // path.
    std::string write(std::string_view name, std::string_view bytes) const;

private:
    std::string path_;
};

// The whole contents of a file; throws std::runtime_error if it cannot be read.
std::string read_file(const std::string& path);

// Files that a program is given to read and must leave as they were.
class kept_files {
public:
    explicit kept_files(const temp_dir& dir) : dir_(dir) {}
    // Write bytes to dir/name, remember them and return the path.
    std::string write(const std::string& name, const std::string& bytes);
    // Remember the status of path (mode, size, and the times of access, change and
    // modification): for what must not even be read, as a reading moves the access time.
    void keep_status(const std::string& path);
    // The names of the files that no longer hold what was written and the paths whose
    // status moved.  The status is compared before any file is read.
    std::vector<std::string> changed() const;

private:
    const temp_dir& dir_;
    std::vector<std::pair<std::string, std::string>> files_;     // name, bytes
    std::vector<std::pair<std::string, std::string>> statuses_;  // path, status
};

#endif
