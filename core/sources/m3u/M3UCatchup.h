#pragma once

#include "core/sources/m3u/M3UAttrs.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Catch-up of M3U channels: the "#EXTINF" catch-up attributes read into days and a URL
// template, and the template expanded into the address of one past programme.
namespace ondrel::M3UCatchup {

struct Info {
    int64_t days = -1;                 // 1..366; -1 unknown; 0 the playlist denies catch-up
    std::optional<std::string> source; // template, or "append:" + template; absent when days is 0

    friend bool operator==(const Info&, const Info&) = default;
};

// nullopt when the attributes describe no usable catch-up.
std::optional<Info> parse(const M3UAttrs& attrs);

// The playable address of the programme from startSec to endSec, or nullopt. Only http and
// https addresses are answered: a template may lead anywhere, and nothing else is played.
std::optional<std::string> url(std::string_view streamUrl, const std::optional<std::string>& source,
                               int64_t startSec, int64_t endSec, int64_t nowSec);

} // namespace ondrel::M3UCatchup
