#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace ondrel::bench {

// The shape of a generated XMLTV guide: channels with display names and icons, then each
// channel's programmes back to back, with times such as "20261219060000 +0100".
struct XmltvGenOptions {
    size_t channels = 500;
    size_t programmesPerChannel = 48;
    uint64_t seed = 1;
    bool gzip = false;
    int64_t startSec = 1797656400; // 2026-12-19 05:00 UTC
};

struct XmltvGenCounts {
    size_t channels = 0;
    size_t programmes = 0;
    uint64_t bytes = 0; // before compression
};

XmltvGenCounts writeXmltv(const std::filesystem::path& file, const XmltvGenOptions& options);

// A guide of that size in the generated folder (".xml" or ".xml.gz"), made on first use.
std::filesystem::path xmltvInput(size_t channels, size_t programmesPerChannel, bool gzip, uint64_t seed = 1);

} // namespace ondrel::bench
