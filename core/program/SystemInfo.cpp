/*
 * Gathers what the trace's launch line says about the machine and joins that line. systemName
 * passes the text of each candidate file to prettyName, which picks out the PRETTY_NAME line and
 * undoes its quoting. The first non-empty name ends the search, and uname fills in when no file
 * gives one. The functions share no state, so they can be called in any order.
 */
#include "core/program/SystemInfo.h"

#include <fstream>
#include <sstream>
#include <sys/utsname.h>

namespace ondrel::SystemInfo {
namespace {

// os-release values follow shell quoting: "..." with \" \\ \$ \` escapes, or '...' taken as is.
std::string unquote(std::string_view value) {
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
        return std::string(value.substr(1, value.size() - 2));
    // A lone quote character is both front and back, so without the size test size() - 2 would
    // wrap around. A value quoted at one end only comes back unchanged.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::string(value);
    value = value.substr(1, value.size() - 2);
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash before any other character stays: a\$b gives a$b, while a\nb keeps its
        // backslash.
        if (value[i] == '\\' && i + 1 < value.size() &&
            std::string_view("\"\\$`").find(value[i + 1]) != std::string_view::npos)
            ++i;
        out += value[i];
    }
    return out;
}

} // namespace

std::string prettyName(std::string_view osRelease) {
    constexpr std::string_view key = "PRETTY_NAME=";
    std::string found;
    size_t from = 0;
    // from may equal the size when the text ends in a newline; substr then gives an empty line and
    // the loop ends.
    while (from <= osRelease.size()) {
        const size_t end = osRelease.find('\n', from);
        std::string_view line =
            osRelease.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The last assignment wins, as when the file is sourced by a shell.
        if (line.substr(0, key.size()) == key) found = unquote(line.substr(key.size()));
        if (end == std::string_view::npos) break;
        from = end + 1;
    }
    return found;
}

std::string systemName(const std::vector<std::filesystem::path>& files) {
    for (const auto& file : files) {
        std::ifstream in(file);
        if (!in) continue;
        std::stringstream text;
        text << in.rdbuf();
        // A file that opens but has no name, or an empty one, passes the search on to the next
        // path.
        if (std::string name = prettyName(text.str()); !name.empty()) return name;
    }
    utsname system{};
    if (uname(&system) != 0) return "Linux";
    return std::string(system.sysname) + " " + system.release;
}

std::string cpuArchitecture() {
    utsname system{};
    if (uname(&system) != 0) return "unknown";
    return system.machine;
}

std::string launchLine(std::string_view version, std::string_view variant, std::string_view system,
                       std::string_view architecture) {
    std::string line = "ACILIS surum=";
    line += version;
    line += " varyant=";
    line += variant;
    line += " os=";
    line += system;
    line += " mimari=";
    line += architecture;
    return line;
}

} // namespace ondrel::SystemInfo
