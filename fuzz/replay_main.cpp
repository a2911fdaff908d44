// Runs a fuzz target over the files named on the command line, for builds without a
// fuzzing engine: the corpus and the regressions then serve as tests. Each input is named
// on standard error before it runs, so that the last name before a failure is its input.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        const std::vector<uint8_t> input((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
        std::fprintf(stderr, "input %s\n", argv[i]);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    return 0;
}
