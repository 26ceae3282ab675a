/*
 * Keeps the one input path a benchmark run may be given, unset until setInputFile is called, and
 * picks the folder for generated inputs.
 */
#include "bench/gen/BenchInput.h"

#include <cstdlib>

namespace ondrel::bench {

namespace {
std::optional<std::filesystem::path>& storedInput() {
    static std::optional<std::filesystem::path> file;
    return file;
}
} // namespace

const std::optional<std::filesystem::path>& inputFile() { return storedInput(); }

void setInputFile(std::filesystem::path file) { storedInput() = std::move(file); }

std::filesystem::path generatedFolder() {
    const char* env = std::getenv("ONDREL_BENCH_DATA");
    std::filesystem::path folder = env ? env : std::filesystem::temp_directory_path() / "ondrel-bench";
    // Does nothing when the folder is already there, and throws when it cannot be made.
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace ondrel::bench
