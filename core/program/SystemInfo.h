#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel::SystemInfo {

// PRETTY_NAME of an os-release text with its quoting undone; empty when it has none.
std::string prettyName(std::string_view osRelease);
// The system's name as os-release gives it (/etc/os-release, then /usr/lib/os-release),
// else the kernel's name and release.
std::string systemName(const std::vector<std::filesystem::path>& files = {"/etc/os-release",
                                                                          "/usr/lib/os-release"});
// The machine's CPU architecture as the kernel names it ("x86_64", "aarch64").
std::string cpuArchitecture();

// The launch line of the trace.
std::string launchLine(std::string_view version, std::string_view variant, std::string_view system,
                       std::string_view architecture);

} // namespace ondrel::SystemInfo
