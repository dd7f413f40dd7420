// libFuzzer entry point: every input is a store as text (store_text.h) that
// goes through the game's load. A broken invariant aborts, so libFuzzer keeps
// the input as a crash; the sanitizers report everything else.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tests/campaign/fuzz/load_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> problems = purrlux::campaign::loadStoreAndCheck(text);
    if (problems.empty()) return 0;
    for (const std::string& problem : problems) std::fprintf(stderr, "store load: %s\n", problem.c_str());
    std::abort();
}
