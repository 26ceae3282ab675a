#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ondrel::AboutText {

// The version with every "." taken out: "2.10.3" gives "2103".
std::string withoutDots(std::string_view version);

struct Row {
    std::string label; // a text key when `lookup`, else shown as it is
    bool lookup = true;
    std::string value;
    bool mono = false;
};

struct Facts {
    std::string version;
    std::string deviceId;
    std::string deviceKey;
    std::string screen;
    std::string system;
    std::string variant;
    std::string architecture;
};

// The information rows: program, device ID and key (monospaced), screen, system and build.
std::vector<Row> infoRows(const Facts& facts);
// The playback library's credit: name, its own version and licence.
std::string credits(std::string_view libraryVersion);

} // namespace ondrel::AboutText
