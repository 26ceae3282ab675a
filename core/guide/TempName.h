#pragma once

#include <filesystem>
#include <string>

namespace ondrel {

// A new random UUID in upper-case hyphenated form.
std::string randomUuidText();

// prefix + UUID + suffix in the program's private temporary folder; nothing is created.
std::filesystem::path uniqueTempPath(const std::string& prefix, const std::string& suffix);

} // namespace ondrel
