#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

// Where an update goes: the program's folder that is replaced, the staged copy beside it and
// the name the old copy keeps.
namespace ondrel::UpdateTarget {

// The system-wide place of the program when its own folder cannot be replaced.
inline constexpr std::string_view kDefaultTarget = "/opt/ondrel-player";

// The self-test target when one is given; else the running program's folder when it was
// installed from an update package (it holds the manifest) and its parent may be written;
// else the default. A program that runs from a build tree or a system package folder is
// therefore never replaced in place.
std::filesystem::path installTarget(const std::optional<std::filesystem::path>& selfTestTarget,
                                    const std::filesystem::path& runningProgram);

// "<folder of the target>/.<name of the target>.<versionCode>".
std::filesystem::path stagedPath(const std::filesystem::path& target, int64_t versionCode);
// "<target>.old-<version>-<unix seconds>".
std::filesystem::path oldCopyPath(const std::filesystem::path& target, std::string_view version,
                                  int64_t seconds);
// The program inside a program folder.
std::filesystem::path programIn(const std::filesystem::path& folder);

// The running program's file (/proc/self/exe resolved); empty when it cannot be read.
std::filesystem::path runningProgram();

} // namespace ondrel::UpdateTarget
