// Runs stores given as text files (store_text.h) through the same load check
// as the fuzzer, without libFuzzer: the seed corpus and every input the
// fuzzer ever found stay regression tests in every build.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/campaign/fuzz/load_check.h"

namespace {

namespace fs = std::filesystem;

// The files named, and the files inside the folders named.
std::vector<fs::path> inputs(int argc, char** argv) {
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const fs::path path(argv[i]);
        if (fs::is_directory(path)) {
            for (const fs::directory_entry& entry : fs::directory_iterator(path))
                if (entry.is_regular_file()) files.push_back(entry.path());
        } else {
            files.push_back(path);
        }
    }
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " STORE.txt|FOLDER...\n";
        return 2;
    }
    int failed = 0;
    const std::vector<fs::path> files = inputs(argc, argv);
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::cerr << file.string() << ": cannot be read\n";
            ++failed;
            continue;
        }
        std::ostringstream text;
        text << in.rdbuf();
        const std::vector<std::string> problems = purrlux::campaign::loadStoreAndCheck(text.str());
        for (const std::string& problem : problems) std::cerr << file.string() << ": " << problem << "\n";
        if (!problems.empty()) ++failed;
    }
    std::cout << files.size() << " stores loaded, " << failed << " failed\n";
    return failed == 0 && !files.empty() ? 0 : 1;
}
