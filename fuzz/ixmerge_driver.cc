// ixmerge on an index file named by path, behind a fixed document that gives its title.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

int ixmerge_main(int argc, char* argv[]);

namespace {

std::string folder;  // the scratch folder of this run

void remove_folder()
{
    unlink((folder + "/doc.tex").c_str());
    unlink((folder + "/doc.idx").c_str());
    rmdir(folder.c_str());
}

}  // namespace

int main(int argc, char* argv[])
{
    char index[PATH_MAX];
    if (argc != 2 || realpath(argv[1], index) == nullptr) {
        std::fprintf(stderr, "usage: fuzz_ixmerge index-file\n");
        return 2;
    }
    char scratch[] = "/tmp/fuzz-ixmerge.XXXXXX";
    if (mkdtemp(scratch) == nullptr)
        return 2;
    folder = scratch;
    std::atexit(remove_folder);  // ixmerge may end with exit()
    std::FILE* document = std::fopen((folder + "/doc.tex").c_str(), "w");
    if (document == nullptr || std::fputs("\\def\\title{Fuzz}\n", document) < 0 ||
        std::fclose(document) != 0 || symlink(index, (folder + "/doc.idx").c_str()) != 0 ||
        chdir(scratch) != 0)
        return 2;
    char program[] = "ixmerge";
    char name[] = "doc.tex";
    char* arguments[] = {program, name, nullptr};
    return ixmerge_main(2, arguments);
}
