#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

// The update service's answer: the offered build and where its package lies.
struct UpdateInfo {
    int64_t versionCode = 0;
    std::string versionName;
    // The package's exact size in bytes, when the service names it.
    std::optional<int64_t> sizeBytes;
    std::string url;

    friend bool operator==(const UpdateInfo&, const UpdateInfo&) = default;
};

// A JSON object with the integer versionCode, the texts versionName and url, and sizeBytes as
// an integer, null or missing; other members are ignored. Anything else gives no answer: a
// number written as text, a fraction, a body that is not an object.
std::optional<UpdateInfo> decodeUpdateInfo(std::string_view body);

} // namespace ondrel
