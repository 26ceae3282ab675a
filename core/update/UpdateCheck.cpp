/*
 * Builds the update query, sends it and turns the reply into an Answer. request() takes its
 * address from requestUrl() and gives nothing when that refuses the base. ask() keeps nothing
 * between calls: a network failure and a body that does not decode both end as an Answer without
 * info. The installed build number comes from currentCode(), and queryLine() puts it beside the
 * answer in one line of text.
 */
#include "core/update/UpdateCheck.h"

#include "core/net/UrlCoding.h"
#include "core/update/PackageUrl.h"

#include "core/json/JsonFields.h"

namespace ondrel::UpdateCheck {

std::optional<std::string> accessKey(std::string_view buildKey) {
    if (buildKey.empty()) return std::nullopt;
    return std::string(buildKey);
}

std::optional<std::string> requestUrl(std::string_view baseUrl, std::string_view key) {
    // kPath brings its own leading slash, so a base ending in "/" or "//" would otherwise double
    // it.
    while (!baseUrl.empty() && baseUrl.back() == '/')
        baseUrl.remove_suffix(1);
    // After a "?" kPath would be query text, and after a "#" it would not be sent at all.
    if (baseUrl.find_first_of("?#") != std::string_view::npos) return std::nullopt;
    std::string url = std::string(baseUrl) + std::string(kPath) + "?key=" + net::formEncoded(key);
    if (!PackageUrl::accepted(url)) return std::nullopt;
    return url;
}

std::string userAgent(std::string_view version) {
    return "OndrelPlayerLinux/" + std::string(version);
}

std::optional<net::HttpRequest> request(std::string_view baseUrl, std::string_view key,
                                        std::string_view version) {
    auto url = requestUrl(baseUrl, key);
    if (!url) return std::nullopt;
    net::HttpRequest request;
    request.url = std::move(*url);
    request.userAgent = userAgent(version);
    request.timeoutSec = kTimeoutSec;
    request.resourceTimeoutSec = kTimeoutSec;
    request.requireSuccess = false;
    return request;
}

int64_t currentCode(std::string_view buildNumber, std::optional<int64_t> selfTestOverride) {
    if (selfTestOverride) return *selfTestOverride;
    // Unreadable text counts as 0, so an answer with a positive versionCode is then newer.
    return JsonRead::parseStrictInteger(buildNumber).value_or(0);
}

Answer ask(const net::HttpRequest& request) {
    net::HttpClient client;
    client.limits.memoryBytes = kMaxAnswerBytes;
    try {
        const net::HttpResponse response = client.fetch(request);
        return {decodeUpdateInfo(response.body), response.status};
    } catch (const net::HttpError&) {
        // Failures are not examined: no answer, and the next check comes with the timer.
        return {};
    }
}

std::string queryLine(long status, const std::optional<UpdateInfo>& info, int64_t currentCode) {
    std::string line = "GUNCELLEME sorgu http=" + std::to_string(status) + " uzak=";
    // The "-" stands for name and code together, since + binds tighter than the conditional.
    line += info ? info->versionName + "/" + std::to_string(info->versionCode) : "-";
    return line + " yerel=" + std::to_string(currentCode);
}

} // namespace ondrel::UpdateCheck
