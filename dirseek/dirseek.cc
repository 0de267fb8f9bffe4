// dirseek: path search over the working directory and DIRSEEK_PATH, checked and traced opens.
#include "dirseek.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <sys/stat.h>

dsk_instance dsk_def = {nullptr, nullptr};

namespace {

// The copies dsk_set_program_name made, apart from dsk_def: a caller may set its fields
// itself, and only what the library allocated is the library's to free.
char* owned_invocation_name = nullptr;
char* owned_program_name = nullptr;

constexpr std::string_view suffix_for(int format)
{
    return format == dsk_ctp_format ? ".ctp" : "";
}

bool is_file(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

// Copy text to p (an empty view may have no data at all) and return the end.
char* append(char* p, std::string_view text)
{
    if (!text.empty())
        std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// dir (may be empty: the name alone), a slash if needed, name, suffix; malloc'd, or null.
char* join(std::string_view dir, std::string_view name, std::string_view suffix)
{
    const bool slash = !dir.empty() && dir.back() != '/';
    char* path = static_cast<char*>(
        std::malloc(dir.size() + slash + name.size() + suffix.size() + 1));
    if (path == nullptr)
        return nullptr;
    char* end = append(append(append(path, dir), slash ? "/" : ""), name);
    *append(end, suffix) = '\0';
    return path;
}

// The joined path if such a file exists, else null.
char* existing(std::string_view dir, std::string_view name, std::string_view suffix)
{
    char* path = join(dir, name, suffix);
    if (path != nullptr && !is_file(path)) {
        std::free(path);
        path = nullptr;
    }
    return path;
}

// dir/name, then dir/name+suffix (unless name already ends with the suffix).
char* find_in(std::string_view dir, std::string_view name, std::string_view suffix)
{
    char* path = existing(dir, name, {});
    if (path != nullptr || suffix.empty() || name.ends_with(suffix))
        return path;
    return existing(dir, name, suffix);
}

const char* message_prefix()
{
    if (dsk_def.invocation_name != nullptr)
        return dsk_def.invocation_name;
    return dsk_def.program_name != nullptr ? dsk_def.program_name : "dirseek";
}

bool tracing()
{
    const char* t = std::getenv("DIRSEEK_TRACE");
    return t != nullptr && *t != '\0';
}

// Names of the streams opened with tracing, so that closing can name them too.  At most 64
// such streams open at once are remembered (the kit's programs hold two): a stream opened
// past that, with tracing off, or whose name could not be copied, has its closing traced
// as "fclose(?)".
struct traced_stream {
    FILE* stream;
    char* name;
};
std::array<traced_stream, 64> traced_streams{};

void remember(FILE* stream, const char* name)
{
    for (traced_stream& t : traced_streams) {
        if (t.stream == nullptr) {
            t.name = strdup(name);
            t.stream = t.name != nullptr ? stream : nullptr;
            return;
        }
    }
}

// The name remembered for stream, handed over to the caller to free, or null.
char* forget(FILE* stream)
{
    for (traced_stream& t : traced_streams) {
        if (t.stream == stream && stream != nullptr) {
            t.stream = nullptr;
            return t.name;
        }
    }
    return nullptr;
}

void trace_outcome(bool ok, int error)
{
    if (ok)
        std::fputs(" => ok\n", stderr);
    else
        std::fprintf(stderr, " => failed: %s\n", std::strerror(error));
}

}  // namespace

void dsk_set_program_name(const char* argv0, const char* progname)
{
    const char* invoked = argv0 != nullptr ? argv0 : progname;
    if (invoked != nullptr && std::strrchr(invoked, '/') != nullptr)
        invoked = std::strrchr(invoked, '/') + 1;
    // Copied before the old copies go: the names given may be those very copies.
    char* const invocation_name = invoked != nullptr ? strdup(invoked) : nullptr;
    char* const program_name = progname != nullptr ? strdup(progname) : nullptr;
    std::free(owned_invocation_name);
    std::free(owned_program_name);
    dsk_def.invocation_name = owned_invocation_name = invocation_name;
    dsk_def.program_name = owned_program_name = program_name;
}

char* dsk_find_file(const char* name, int format, int /*must_exist*/)
{
    if (name == nullptr || *name == '\0')
        return nullptr;
    const std::string_view suffix = suffix_for(format);
    if (char* path = find_in({}, name, suffix))
        return path;
    if (name[0] == '/')
        return nullptr;
    const char* list = std::getenv("DIRSEEK_PATH");
    for (std::string_view rest = list != nullptr ? list : ""; !rest.empty();) {
        const std::size_t colon = std::min(rest.find(':'), rest.size());
        const std::string_view dir(rest.data(), colon);
        rest.remove_prefix(std::min(colon + 1, rest.size()));
        if (dir.empty())
            continue;
        if (char* path = find_in(dir, name, suffix))
            return path;
    }
    return nullptr;
}

FILE* xfopen(const char* path, const char* mode)
{
    FILE* f = std::fopen(path, mode);
    if (f == nullptr) {
        std::fprintf(stderr, "%s: fatal: %s: %s.\n", message_prefix(), path,
                     std::strerror(errno));
        std::exit(1);
    }
    return f;
}

FILE* dsk_fopen_trace(const char* name, const char* mode)
{
    FILE* f = std::fopen(name, mode);
    const int error = errno;
    if (tracing()) {
        std::fprintf(stderr, "dirseek: fopen(%s, %s)", name, mode);
        trace_outcome(f != nullptr, error);
        if (f != nullptr)
            remember(f, name);
    }
    errno = error;
    return f;
}

int dsk_fclose_trace(FILE* stream)
{
    char* name = forget(stream);
    const int result = std::fclose(stream);
    const int error = errno;
    if (tracing()) {
        std::fprintf(stderr, "dirseek: fclose(%s)", name != nullptr ? name : "?");
        trace_outcome(result == 0, error);
    }
    std::free(name);
    errno = error;
    return result;
}
