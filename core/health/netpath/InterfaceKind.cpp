#include "core/health/netpath/InterfaceKind.h"

#include <charconv>
#include <fstream>
#include <string>
#include <system_error>

namespace ondrel {

namespace {

constexpr int ARPHRD_ETHERNET = 1; // ARPHRD_ETHER
constexpr int ARPHRD_RAW_IP = 519; // ARPHRD_RAWIP: modems that carry bare IP packets

std::string firstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// DEVTYPE of the interface's uevent file ("wlan", "wwan", "bridge", ...), empty when none.
std::string deviceType(const std::filesystem::path& folder) {
    std::ifstream in(folder / "uevent");
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with("DEVTYPE=")) return line.substr(8);
    return {};
}

int linkType(const std::filesystem::path& folder) {
    const std::string text = firstLine(folder / "type");
    int type = -1;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), type);
    return result.ec == std::errc() ? type : -1;
}

bool present(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

} // namespace

InterfaceKind InterfaceKind::of(const std::filesystem::path& sysClassNet, std::string_view name) {
    // Interface names never hold a slash; anything else must not lead out of the folder.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) return {};
    const std::filesystem::path folder = sysClassNet / std::string(name);
    if (!present(folder)) return {};
    const std::string devtype = deviceType(folder);
    const int type = linkType(folder);
    InterfaceKind kind;
    kind.wifi = devtype == "wlan" || present(folder / "wireless") || present(folder / "phy80211");
    kind.cellular = !kind.wifi && (devtype == "wwan" || type == ARPHRD_RAW_IP);
    kind.ethernet = !kind.wifi && !kind.cellular && type == ARPHRD_ETHERNET;
    return kind;
}

} // namespace ondrel
