#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ondrel {

// One live stream as read from the server, before its catch-up source is chosen.
struct XtreamLiveRaw {
    std::string sid{};
    std::string name{};
    std::optional<std::string> grp{};
    std::optional<std::string> logo{};
    std::optional<std::string> epgId{};
    int64_t num = 0;
    bool archive = false; // the server offers catch-up for this stream
    int64_t catOrder = 0;
    int64_t archiveDays = -1; // 1 to 366, -1 for none
    bool adult = false;

    friend bool operator==(const XtreamLiveRaw&, const XtreamLiveRaw&) = default;
};

// What the choice of catch-up sources derives from a stream's name and group alone, so that
// a caller that kept them from an earlier parse of the same stream can hand them in.
struct XtreamNameFacts {
    bool adultGroup = false; // the group is an adult group
    bool transcode = false;  // the name marks a transcoded copy
    std::string split{};     // the variant form of the name, letters and digits apart
    std::string joined{};    // the variant form of the name, letters and digits together
    std::string region{};    // the region key of name and group

    friend bool operator==(const XtreamNameFacts&, const XtreamNameFacts&) = default;
};

// The stream whose archive serves a channel's catch-up: its own or a sibling copy's.
struct XtreamArchiveSource {
    std::string sid;
    std::optional<std::string> epgId;
    int64_t archiveDays = -1; // 1 to 366, or -1 when the server gave no usable number

    friend bool operator==(const XtreamArchiveSource&, const XtreamArchiveSource&) = default;
};

} // namespace ondrel
