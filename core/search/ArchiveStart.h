#pragma once

#include <cstdint>
#include <string>

namespace ondrel {

// The start of a replayable programme as its search row shows it: "EEE, dd.MM HH:mm" in the
// interface language and the process's default time zone ("Mon, 03.02 20:15").
std::string archiveStartText(int64_t startSec, const std::string& languageCode);

} // namespace ondrel
