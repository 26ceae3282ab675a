/*
 * Measures the peak memory of a registered case by starting the program's own executable again.
 * peakMb hands the case name, argument and result file over in environment variables, then forks
 * and execs. In the new process runIfAsked finds these variables, looks the case up among those
 * given to define, runs it and writes the peak to the file, which the parent reads after the exit.
 * The case must therefore be defined in both processes before either function runs.
 */
#include "bench/gen/FreshProcess.h"

#include "bench/gen/BenchInput.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ondrel::bench::fresh {

namespace {

namespace fs = std::filesystem;

// The case, its argument and the file its peak goes to, as the parent hands them over.
constexpr const char* kCase = "ONDREL_FRESH_CASE";
constexpr const char* kArgument = "ONDREL_FRESH_ARGUMENT";
constexpr const char* kPeakFile = "ONDREL_FRESH_PEAK";

// A static inside the function is built on first call, so define works during static
// initialization whichever source file comes first.
std::map<std::string, Work>& cases() {
    static std::map<std::string, Work> all;
    return all;
}

// The high-water mark of this process's resident memory since its program started.
long long peakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
    throw std::runtime_error("no VmHWM");
}

// Comparing with the "=" included keeps a variable whose name merely starts the same way.
bool isOurs(std::string_view entry) {
    for (const char* name : {kCase, kArgument, kPeakFile})
        if (entry.rfind(std::string(name) + "=", 0) == 0) return true;
    return false;
}

} // namespace

bool define(const std::string& name, Work work) {
    cases()[name] = std::move(work);
    return true;
}

double peakMb(const std::string& name, const std::string& argument) {
    if (!cases().count(name)) throw std::invalid_argument("no fresh case " + name);
    const fs::path peakFile = generatedFolder() / ("fresh-peak-" + std::to_string(getpid()));
    // A file left by an earlier process with the same id would otherwise pass for this run's
    // result.
    fs::remove(peakFile);
    const std::string program = fs::read_symlink("/proc/self/exe").string();
    std::vector<std::string> environment;
    // Inherited copies of the three variables are dropped, so the new process finds just the
    // values added below.
    for (char** e = environ; *e; ++e)
        if (!isOurs(*e)) environment.emplace_back(*e);
    environment.push_back(std::string(kCase) + "=" + name);
    environment.push_back(std::string(kArgument) + "=" + argument);
    environment.push_back(std::string(kPeakFile) + "=" + peakFile.string());
    // These pointers lead into the strings of environment, which must not grow or change from here
    // until exec.
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};

    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        // Only calls that are safe between fork and exec in a threaded program.
        const int quiet = open("/dev/null", O_WRONLY);
        // Just standard output is silenced; the message runIfAsked prints for a failed case still
        // reaches stderr.
        if (quiet >= 0) dup2(quiet, STDOUT_FILENO);
        execve(program.c_str(), argv.data(), envp.data());
        // Reached when exec fails; the parent then reports exit code 127. _exit skips the exit
        // handlers and static clean-up copied from the parent.
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("fresh case " + name + " failed in its process (" +
                                 (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                                      : "exit code " + std::to_string(WEXITSTATUS(status))) +
                                 ")");
    std::ifstream peak(peakFile);
    long long kib = 0;
    if (!(peak >> kib)) throw std::runtime_error("fresh case " + name + " did not run in its process");
    peak.close();
    fs::remove(peakFile);
    return static_cast<double>(kib) / 1024.0;
}

std::optional<int> runIfAsked() {
    const char* name = std::getenv(kCase);
    if (!name) return std::nullopt;
    const char* argument = std::getenv(kArgument);
    const char* peakFile = std::getenv(kPeakFile);
    auto it = cases().find(name);
    // 2 means an unknown case or a missing variable, 1 a case that threw; peakMb throws on both.
    if (it == cases().end() || !argument || !peakFile) return 2;
    try {
        it->second(argument);
        // Read after the case returns; a high-water mark still includes memory the case has freed
        // by then.
        std::ofstream(peakFile) << peakKiB();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
        return 1;
    }
    return 0;
}

} // namespace ondrel::bench::fresh
