/*
 * Replaces the running process with the program of a given folder. relaunchPlan gathers everything
 * the start needs into owned strings, and relaunch only borrows pointers into them for the system
 * call.
 */
#include "core/update/UpdateRelaunch.h"

#include "core/update/UpdateTarget.h"

#include <cerrno>
#include <cstring>
#include <linux/close_range.h>
#include <unistd.h>

extern char** environ;

namespace ondrel {

std::vector<std::string> environmentWithout(char* const* environment, std::string_view prefix) {
    std::vector<std::string> kept;
    for (char* const* entry = environment; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        // An entry without '=' counts as a name in full, since substr then takes the whole text.
        // With the prefix "ONDREL_", "ONDREL_X=1" is dropped and "PATH=/ONDREL_" stays.
        const std::string_view name = text.substr(0, text.find('='));
        if (!name.starts_with(prefix)) kept.emplace_back(text);
    }
    return kept;
}

RelaunchPlan relaunchPlan(const std::filesystem::path& target) {
    return {UpdateTarget::programIn(target), environmentWithout(environ, "ONDREL_")};
}

std::string relaunch(const RelaunchPlan& plan) {
    const std::string program = plan.program.string();
    std::vector<char*> arguments{const_cast<char*>(program.c_str()), nullptr};
    std::vector<char*> environment;
    for (const std::string& entry : plan.environment)
        environment.push_back(const_cast<char*>(entry.c_str()));
    // execve finds the end of both arrays by their null pointer.
    environment.push_back(nullptr);
    // The old run's sockets and files must not live on in the new program.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execve(program.c_str(), arguments.data(), environment.data());
    // Reached only after a failed execve. Close-on-exec merely marks descriptors, so they are
    // still open here.
    return std::strerror(errno);
}

} // namespace ondrel
