// Writes the fuzzer's seed corpus into the directory given: data files of the format versions
// 1.0, 1.5, 2.0 and 2.0201, with and without participants.
#include <cstdio>
#include <string>
#include <vector>

#include "support/data_file_builder.h"

// Each table row goes through building, encoding and writing before the next starts, so the first
// file that fails ends the run with 1 and leaves the earlier ones in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s directory\n", argv[0]);
        return 2;
    }
    struct Seed {
        const char* name;
        double version;
        int count;
    };
    // Names must differ, as each is also the file name: with "corpus" given, the third row writes
    // corpus/v1.5-two.
    const Seed seeds[] = {
        {"v1.0-empty", 1.0, 0}, {"v1.0-two", 1.0, 2},         {"v1.5-two", 1.5, 2},
        {"v2.0-one", 2.0, 1},   {"v2.0201-empty", 2.0201, 0}, {"v2.0201-three", 2.0201, 3},
    };
    for (const Seed& seed : seeds) {
        const mv::Competition c = mv::test::sample_competition(seed.count, seed.count + 1);
        const std::vector<unsigned char> bytes =
            mv::test::build_data_file(seed.version, c, static_cast<std::int16_t>(seed.count));
        const std::string path = std::string(argv[1]) + "/" + seed.name;
        // fopen makes no directories, so the one given must exist; a seed already there is
        // overwritten.
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
            std::perror(path.c_str());
            return 1;
        }
        std::fclose(out);
    }
    return 0;
}
