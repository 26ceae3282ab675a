#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// Starting the new program in place of the running one, once the running one has shut down.
struct RelaunchPlan {
    std::filesystem::path program;
    // "NAME=value" entries: the program's environment without every ONDREL_ variable.
    std::vector<std::string> environment;

    friend bool operator==(const RelaunchPlan&, const RelaunchPlan&) = default;
};

// The entries whose name does not begin with the prefix.
std::vector<std::string> environmentWithout(char* const* environment, std::string_view prefix);

// The program inside the target folder with the process environment minus ONDREL_*.
RelaunchPlan relaunchPlan(const std::filesystem::path& target);

// Replaces the process with the plan's program (no shell, no arguments beyond its path;
// other descriptors than the standard three are closed). Returns only when that fails,
// answering the system's reason.
std::string relaunch(const RelaunchPlan& plan);

} // namespace ondrel
