#pragma once

#include <filesystem>
#include <optional>

namespace ondrel::bench {

// The file given with --input FILE, if any: parser and import benchmarks time it in place
// of their generated input.
const std::optional<std::filesystem::path>& inputFile();
void setInputFile(std::filesystem::path file);

// A folder for generated inputs, kept between runs so they are made once.
std::filesystem::path generatedFolder();

} // namespace ondrel::bench
