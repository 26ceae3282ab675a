#pragma once

#include "tests/support/HttpTestServer.h"
#include "tools/demo/DemoCatalog.h"
#include "tools/demo/DemoGuide.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel::demo {

// Answer forms shared by the demo's servers.
int64_t nowSec();
test::TestResponse jsonAnswer(const nlohmann::json& body);
test::TestResponse pictureAnswer(std::string png);
// {"error": reason} with the status.
test::TestResponse refusalAnswer(int status, const std::string& reason);
// Only a request addressed to the loopback host by that name, from no web page: the servers
// listen on 127.0.0.1 alone, and this keeps out pages that reach them through a browser.
bool fromLoopbackTool(const test::RecordedRequest& request);
// The refusal of a control request that is not a GET from a tool on this machine; none when it
// may be carried out.
std::optional<test::TestResponse> refuseForeignControl(const test::RecordedRequest& request);
// The guide with ETag and Last-Modified; 304 when the request's validators still match.
test::TestResponse guideAnswer(const DemoGuide& guide, const test::RecordedRequest& request);
// The pictures the catalog names, as PNG: {"images", kind, "<id>.png"}, the kind one of "logo"
// (a channel), "film" and "series" (posters), "film-backdrop", "series-backdrop" and "episode"
// (by the episode's id); 404 for others.
test::TestResponse imageAnswer(const DemoCatalog& catalog, const std::vector<std::string>& parts);
// "/live/a/b/1.ts" -> {"live", "a", "b", "1.ts"}
std::vector<std::string> pathSegments(std::string_view path);
// "1001.m3u8" -> 1001 and "m3u8"; none unless the stem is a whole number.
struct FileName {
    int64_t id = 0;
    std::string extension;
};
std::optional<FileName> numberedFile(std::string_view name);

} // namespace ondrel::demo
