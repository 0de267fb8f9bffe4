// The output name of hexfont: the input name with its extension replaced.
#include "extension.h"

#include <cstdlib>
#include <cstring>

// Only the part after the last '/' is searched, so dots in folder names such as "d.pfa/font" never
// count; without a dot the result points at the terminating null.
const char* find_extension(const char* name)
{
    const char* slash = std::strrchr(name, '/');
    const char* base = slash != nullptr ? slash + 1 : name;
    const char* dot = std::strchr(base, '.');
    return dot != nullptr ? dot : name + std::strlen(name);
}

const char* replace_extension(const char* name, const char* extension)
{
    const char* old = find_extension(name);
    // The comparison is exact and case-sensitive, so ".PFA" or ".pfa.pfb" is replaced.
    if (std::strcmp(old, extension) == 0)
        return name;
    // stem counts the characters before the extension; tail + 1 also copies the extension's null.
    const std::size_t stem = static_cast<std::size_t>(old - name);
    const std::size_t tail = std::strlen(extension);
    char* result = static_cast<char*>(std::malloc(stem + tail + 1));
    if (result == nullptr)
        return nullptr;
    std::memcpy(result, name, stem);
    std::memcpy(result + stem, extension, tail + 1);
    return result;
}
