/*
 * Decodes the service's JSON answer into an UpdateInfo, all or nothing: one missing or mistyped
 * member that matters drops the whole answer instead of leaving a default in it. Both numbers go
 * through integerOf().
 */
#include "core/update/UpdateInfo.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace ondrel {
namespace {

// A JSON integer within the signed 64-bit range; 5.0 and "5" are not integers.
std::optional<int64_t> integerOf(const nlohmann::json& value) {
    // This test comes first because is_number_integer() is also true for unsigned values.
    // 9223372036854775808, one past the signed maximum, would turn negative in the cast.
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<uint64_t>();
        if (unsignedValue > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(unsignedValue);
    }
    if (value.is_number_integer()) return value.get<int64_t>();
    return std::nullopt;
}

} // namespace

std::optional<UpdateInfo> decodeUpdateInfo(std::string_view body) {
    // With exceptions off, malformed text gives a discarded value, which the next line catches.
    const nlohmann::json root = nlohmann::json::parse(body, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;

    const auto code = root.find("versionCode");
    const auto name = root.find("versionName");
    const auto url = root.find("url");
    if (code == root.end() || name == root.end() || url == root.end()) return std::nullopt;
    if (!name->is_string() || !url->is_string()) return std::nullopt;
    UpdateInfo info;
    const auto versionCode = integerOf(*code);
    if (!versionCode) return std::nullopt;
    info.versionCode = *versionCode;
    info.versionName = name->get<std::string>();
    info.url = url->get<std::string>();
    // Missing and null both leave sizeBytes empty, and stage() then compares no size.
    if (const auto size = root.find("sizeBytes"); size != root.end() && !size->is_null()) {
        info.sizeBytes = integerOf(*size);
        if (!info.sizeBytes) return std::nullopt;
    }
    return info;
}

} // namespace ondrel
