// Writes what the build installs beside the tool, all made from its option table: the man
// page, the bash completion or the zsh completion.
#include <cstdio>
#include <cstring>
#include <string>

#include "option_docs.h"

int main(int argc, char **argv) {
    using namespace corvex::tool;
    if (argc != 3) {
        std::fprintf(stderr, "usage: corvex-docs man|bash|zsh OUT\n");
        return 2;
    }
    std::string text;
    if (std::strcmp(argv[1], "man") == 0) {
        text = man_page();
    } else if (std::strcmp(argv[1], "bash") == 0) {
        text = bash_completion();
    } else if (std::strcmp(argv[1], "zsh") == 0) {
        text = zsh_completion();
    } else {
        std::fprintf(stderr, "corvex-docs: %s: not man, bash or zsh\n", argv[1]);
        return 2;
    }
    std::FILE *out = std::fopen(argv[2], "w");
    if (out == nullptr) {
        std::perror(argv[2]);
        return 2;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[2]);
        return 2;
    }
    return 0;
}
