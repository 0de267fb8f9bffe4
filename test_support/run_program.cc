// Process runner for black-box tests: fork, exec, and collect the streams from temporary files.
#include "run_program.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The test process's own environment, which child_environment copies as the base for the child's
// variables.
extern char** environ;

namespace {

std::string system_error_text(const char* what)
{
    // Must run before anything else can change errno; the result reads like "tmpfile: " followed
    // by the system's reason.
    return std::string(what) + ": " + std::strerror(errno);
}

// An anonymous temporary file, optionally filled; the caller closes the descriptor.
int temp_file(std::string_view bytes)
{
    std::FILE* f = std::tmpfile();
    if (f == nullptr)
        throw std::runtime_error(system_error_text("tmpfile"));
    // Duplicating the descriptor lets the FILE be closed at once while the file stays open through
    // fd, which the caller then owns.
    const int fd = dup(fileno(f));
    std::fclose(f);
    if (fd < 0)
        throw std::runtime_error(system_error_text("dup"));
    std::size_t done = 0;
    // Short writes and EINTR are retried until every byte is in; 10 bytes written as 6 and then 4
    // bring done to 10.
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR)
            throw std::runtime_error(system_error_text("write"));
        if (n > 0)
            done += static_cast<std::size_t>(n);
    }
    // Rewinds so the child reads its input from the first byte, not from where writing stopped.
    lseek(fd, 0, SEEK_SET);
    return fd;
}

std::string read_all(int fd)
{
    std::string bytes;
    // Rewinds first, because the child shared this offset through dup2 and its writes left it at
    // the end of the file.
    lseek(fd, 0, SEEK_SET);
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 is end of file; any other error ends the read with the bytes gathered so
        // far.
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    // Closes fd, so each descriptor passed in can be read only once.
    close(fd);
    return bytes;
}

// The test's environment with the extra NAME=VALUE pairs laid over it.
std::vector<std::string> child_environment(const std::vector<std::string>& extra)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; e++)
        env.emplace_back(*e);
    for (const std::string& pair : extra) {
        // The name keeps its '=', so "HOME=/x" removes only HOME= entries and leaves an entry such
        // as HOMEDIR= in place.
        const std::string name = pair.substr(0, pair.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.starts_with(name); });
        // A replaced variable goes to the end of the list, after the inherited ones.
        env.push_back(pair);
    }
    return env;
}

// What stat says of path that a program could change: mode, size and the three times.
std::string status_of(const std::string& path)
{
    struct stat st;
    // A path that stat cannot reach reads as "missing", so a file that appears or disappears
    // counts as changed.
    if (stat(path.c_str(), &st) != 0)
        return "missing";
    std::string s = std::to_string(st.st_mode) + " " + std::to_string(st.st_size);
    // The times carry their nanoseconds, so an access within the same second still changes the
    // text.
    for (const timespec& t : {st.st_atim, st.st_mtim, st.st_ctim})
        s += " " + std::to_string(t.tv_sec) + "." + std::to_string(t.tv_nsec);
    return s;
}

// In the child: report why it could not start and leave without running atexit work.
[[noreturn]] void child_fail(const char* what)
{
    const std::string text = "run_program: " + system_error_text(what) + "\n";
    (void)!write(2, text.data(), text.size());
    // Exit status 127 lets the parent recognise a child that never started, such as one whose
    // program is missing.
    _exit(127);
}

}  // namespace

run_result run_program(const std::string& path, const std::vector<std::string>& argv,
                       std::string_view in)
{
    // Only standard input is set; every other option keeps its default.
    run_options options;
    options.in = in;
    return run_program(path, argv, options);
}

run_result run_program(const std::string& path, const std::vector<std::string>& argv,
                       const run_options& options)
{
    // Input bytes go through a temporary file only when no input path is given; otherwise the
    // child opens in_path itself and in_fd stays -1.
    const int in_fd = options.in_path.empty() ? temp_file(options.in) : -1;
    // Output always gets a temporary file, even when out_path redirects it, so out comes back
    // empty in that case.
    const int out_fd = temp_file({});
    const int err_fd = temp_file({});

    // Everything the child needs is built before fork: it only makes system calls.
    std::vector<char*> child_argv;
    for (const std::string& a : argv)
        child_argv.push_back(const_cast<char*>(a.c_str()));
    child_argv.push_back(nullptr);
    const std::vector<std::string> env = child_environment(options.env);
    std::vector<char*> child_env;
    for (const std::string& e : env)
        child_env.push_back(const_cast<char*>(e.c_str()));
    child_env.push_back(nullptr);

    // Flushing every stdio stream before fork keeps buffered output from being written twice, once
    // by each process.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error(system_error_text("fork"));
    if (pid == 0) {
        int child_in = in_fd;
        // Opening in the child turns a failure into status 127 with a message in err, instead of
        // an exception in the test.
        if (!options.in_path.empty() &&
            (child_in = open(options.in_path.c_str(), O_RDONLY)) < 0)
            child_fail(options.in_path.c_str());
        int child_out = out_fd;
        if (!options.out_path.empty() &&
            (child_out = open(options.out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) < 0)
            child_fail(options.out_path.c_str());
        // Standard error always goes to its temporary file; only input and output can be
        // redirected to paths.
        if (dup2(child_in, 0) < 0 || dup2(child_out, 1) < 0 || dup2(err_fd, 2) < 0)
            child_fail("dup2");
        // chdir comes after the opens, so a relative in_path or out_path is resolved in the test's
        // directory, not in cwd.
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0)
            child_fail(options.cwd.c_str());
        execve(path.c_str(), child_argv.data(), child_env.data());
        // This is reached only when execve fails.
        child_fail(path.c_str());
    }
    // The child holds its own copy of the input descriptor, so the parent's copy is closed before
    // waiting.
    if (in_fd >= 0)
        close(in_fd);
    int wait_status = 0;
    // waitpid is retried when a signal interrupts it.
    while (waitpid(pid, &wait_status, 0) < 0)
        if (errno != EINTR)
            throw std::runtime_error(system_error_text("waitpid"));

    run_result result;
    // The exit code, or 128 plus the signal number: SIGKILL, which is 9, gives 137, as a shell's
    // $? would.
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status)
                                           : 128 + WTERMSIG(wait_status);
    // The files are read only after the child has ended, so they hold everything it wrote;
    // read_all also closes both descriptors.
    result.out = read_all(out_fd);
    result.err = read_all(err_fd);
    return result;
}

temp_dir::temp_dir()
{
    // An empty TMPDIR is treated as unset.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                          "/kit-test-XXXXXX";
    // mkdtemp replaces the XXXXXX in place and creates the directory with mode 0700.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error(system_error_text("mkdtemp"));
    path_ = pattern;
}

temp_dir::~temp_dir()
{
    // Errors are ignored here so the destructor cannot throw; a directory that is already gone is
    // not a failure.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string temp_dir::file(std::string_view name) const
{
    return path_ + "/" + std::string(name);
}

std::string temp_dir::write(std::string_view name, std::string_view bytes) const
{
    const std::string p = file(name);
    // Names may contain slashes: "a/b/c" creates a and a/b first.
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (f == nullptr)
        throw std::runtime_error(system_error_text(p.c_str()));
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The mode promised, whatever the umask.
    if (std::fclose(f) != 0 || !ok || chmod(p.c_str(), 0644) != 0)
        throw std::runtime_error(system_error_text(p.c_str()));
    return p;
}

std::string read_file(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        throw std::runtime_error(system_error_text(path.c_str()));
    return read_all(fd);
}

std::string kept_files::write(const std::string& name, const std::string& bytes)
{
    // The bytes are remembered under the name relative to the directory, and changed() reports
    // that name.
    files_.emplace_back(name, bytes);
    return dir_.write(name, bytes);
}

void kept_files::keep_status(const std::string& path)
{
    // Takes the snapshot now, so it must be called after the file's last setup and before the
    // program runs.
    statuses_.emplace_back(path, status_of(path));
}

std::vector<std::string> kept_files::changed() const
{
    std::vector<std::string> names;
    // Paths are reported as they were given to keep_status and names as they were given to write,
    // each in the order kept.
    for (const auto& [path, status] : statuses_) {
        if (status_of(path) != status)
            names.push_back(path);
    }
    for (const auto& [name, bytes] : files_) {
        if (read_file(dir_.file(name)) != bytes)  // a file gone throws, naming it
            names.push_back(name);
    }
    return names;
}
