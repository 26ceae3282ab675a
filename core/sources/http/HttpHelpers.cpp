/*
 * Runs one HTTP exchange per call and hands back a body, a file or a prefix. Each helper turns
 * requireSuccess off on its own copy of the request; the first two return the response for the
 * caller to judge, while the last checks for a 2xx status itself.
 */
#include "core/sources/http/HttpHelpers.h"

#include "core/base/Paths.h"
#include "core/base/Uuid.h"

namespace ondrel {

namespace {

bool isSuccess(long status) {
    return status >= 200 && status <= 299;
}

} // namespace

std::pair<std::string, net::HttpResponse> syData(const net::HttpClient& session, net::HttpRequest request) {
    request.requireSuccess = false;
    net::HttpResponse response = session.fetch(request);
    std::string body = std::move(response.body);
    // A moved-from string has an unspecified value, so it is emptied explicitly.
    response.body.clear();
    return {std::move(body), std::move(response)};
}

std::pair<std::filesystem::path, net::HttpResponse> syDownload(const net::HttpClient& session,
                                                               net::HttpRequest request) {
    request.requireSuccess = false;
    const std::filesystem::path file = paths::tempFolder() / ("sy_dl_" + newUuid());
    net::HttpResponse response = session.download(request, file);
    return {file, std::move(response)};
}

std::optional<std::string> syHead(const net::HttpClient& session, net::HttpRequest request, size_t limit) {
    request.requireSuccess = false;
    request.maxBytes = limit;
    // The header hook is set on a copy, which leaves the caller's session unchanged; a hook
    // already there still runs.
    net::HttpClient client = session;
    long status = 0;
    auto previous = client.onHeaders;
    client.onHeaders = [&status, previous](const net::HttpResponse& r) {
        status = r.status;
        if (previous) previous(r);
    };
    std::string out;
    try {
        net::HttpResponse response = client.stream(request, [&](std::string_view data) {
            // The transfer itself stops at the limit (maxBytes).
            out.append(data);
            return true;
        });
        if (!isSuccess(response.status)) return std::nullopt;
        return out;
    } catch (...) {
        // No response is returned after a throw, so the status noted by the header hook decides: a
        // 200 that breaks after 500 bytes yields those 500.
        if (isSuccess(status) && !out.empty()) return out;
        return std::nullopt;
    }
}

} // namespace ondrel
