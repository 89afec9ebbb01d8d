// Runs a harness over the files named on the command line, each once, the way libFuzzer runs
// inputs it is given. Builds without libFuzzer (g++, the sanitizer build) use it to replay the
// seed corpus and the inputs kept from earlier findings.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s INPUT...\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
        std::fprintf(stderr, "running %s (%zu bytes)\n", argv[i], bytes.size());
        // A harness reports a finding by aborting, so reaching the end means every input passed.
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::fprintf(stderr, "%d inputs passed\n", argc - 1);
    return 0;
}
