#pragma once

#include "tests/support/HttpTestServer.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <optional>
#include <string>

namespace ondrel::test {

// The fixture Xtream account's answer to a player_api action about the account and its live
// section; none for the other actions, which each test answers its own way.
inline std::optional<TestResponse> fixtureAccountAnswer(const std::string& action) {
    const std::filesystem::path fixtures = std::filesystem::path(ONDREL_FIXTURES) / "xtream";
    if (action.empty()) return TestResponse::text(readFile(fixtures / "account.json"));
    if (action == "get_live_categories")
        return TestResponse::text(readFile(fixtures / "live_categories.json"));
    if (action == "get_live_streams") return TestResponse::text(readFile(fixtures / "live_streams.json"));
    return std::nullopt;
}

} // namespace ondrel::test
