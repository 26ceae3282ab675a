#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace ondrel {

// Puts the staged copy in the target's place: the old copy (when there is one) is renamed to
// oldCopy, the staged copy renamed into place, and when that fails the old copy is renamed
// back, so a failed swap never leaves no program. Neither rename replaces anything that is
// already there. Answers the failure's text, nothing on success.
std::optional<std::string> swapInto(const std::filesystem::path& staged, const std::filesystem::path& target,
                                    const std::filesystem::path& oldCopy);

} // namespace ondrel
