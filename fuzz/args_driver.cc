// A program of the kit with the arguments held in a file, each ended by a null byte
// (the last one may lack it): for fuzzing command lines.
#include <cstdio>
#include <string>
#include <vector>

int PROGRAM_MAIN(int argc, char* argv[]);

int main(int argc, char* argv[])
{
    std::FILE* in = argc == 2 ? std::fopen(argv[1], "rb") : nullptr;
    if (in == nullptr) {
        std::fprintf(stderr, "usage: %s argument-file\n", argv[0]);
        return 2;
    }
    std::vector<std::string> words(1, PROGRAM_NAME);
    std::string word;
    for (int c; (c = std::getc(in)) != EOF;) {
        if (c != '\0') {
            word += static_cast<char>(c);
            continue;
        }
        words.push_back(word);
        word.clear();
    }
    std::fclose(in);
    if (!word.empty())
        words.push_back(word);
    std::vector<char*> arguments;
    for (std::string& w : words)
        arguments.push_back(w.data());
    arguments.push_back(nullptr);
    return PROGRAM_MAIN(static_cast<int>(words.size()), arguments.data());
}
