#pragma once

#include "bench/gen/BenchInput.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace ondrel::bench {

// The generated file of that name, made by make(path) on first use and reused afterwards;
// written under a temporary name first so a cut-off run never leaves a half file behind.
template <typename Make>
std::filesystem::path cachedInput(const std::string& name, Make make) {
    auto file = generatedFolder() / name;
    std::error_code error;
    auto size = std::filesystem::file_size(file, error);
    if (!error && size > 0) return file;
    auto partial = file;
    partial += ".part";
    make(partial);
    std::filesystem::rename(partial, file);
    return file;
}

} // namespace ondrel::bench
