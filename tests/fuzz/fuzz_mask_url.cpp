// Address masking for traces and error texts: whatever the address, the account it carries
// in any Xtream form never reaches the output.
#include "FuzzCheck.h"
#include "core/trace/Trace.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace ondrel;

namespace {

// Secrets are only recognisable when they cannot occur by chance in the rest of the address.
bool leaks(const std::string& masked, std::string_view secret) {
    return secret.size() >= 4 && masked.find(secret) != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view url(reinterpret_cast<const char*>(data), size);
    const std::string masked = trace::maskUrl(url);
    // Neither a query nor a fragment is ever written, only the "?***" mark.
    const size_t question = masked.find('?');
    if (question != std::string::npos) FUZZ_CHECK(masked.substr(question) == "?***");
    FUZZ_CHECK(masked.find('#') == std::string::npos);
    FUZZ_CHECK(trace::maskUrl(masked) == masked);

    // The input's bytes split into host, user and password, set into each address form.
    std::vector<std::string_view> parts;
    size_t from = 0;
    for (int i = 0; i < 2; ++i) {
        const size_t bar = url.find('|', from);
        if (bar == std::string_view::npos) return 0;
        parts.push_back(url.substr(from, bar - from));
        from = bar + 1;
    }
    parts.push_back(url.substr(from));
    const std::string host(parts[0]), user(parts[1]), pass(parts[2]);
    // A user or password holding "/", "?", "#" or "@" is not one the server could take in a path.
    // Accounts always have both; an empty user name leaves the short live form unrecognised.
    if (user.empty() || pass.empty()) return 0;
    // A user or password spelled like a path kind ("series") makes the address ambiguous.
    for (const std::string& s : {user, pass}) {
        std::string lower = s;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == "live" || lower == "movie" || lower == "series" || lower == "timeshift" ||
            lower == "hls")
            return 0;
    }
    for (const std::string& s : {user, pass})
        if (s.find_first_of("/?#@*") != std::string::npos) return 0;
    if (host.find_first_of("/?#@") != std::string::npos) return 0;

    const auto forms = [&](const std::string& u, const std::string& p) {
        return std::vector<std::string>{
            "http://" + host + "/live/" + u + "/" + p + "/1.ts",
            "http://" + host + "/movie/" + u + "/" + p + "/2.mkv",
            "http://" + host + "/series/" + u + "/" + p + "/3.mp4",
            "http://" + host + "/timeshift/" + u + "/" + p + "/60/2024-01-01:10-00/4.ts",
            "http://" + host + "/" + u + "/" + p + "/5",
            "http://" + host + "/get.php?username=" + u + "&password=" + p + "&type=m3u_plus",
            "http://" + host + "/player_api.php?username=" + u + "&password=" + p,
            "http://" + u + ":" + p + "@" + host + "/x.m3u",
        };
    };
    const std::vector<std::string> real = forms(user, pass);
    // The same addresses without the account: a secret found in them is no leak.
    const std::vector<std::string> bare = forms("\x01", "\x02");
    for (size_t i = 0; i < real.size(); ++i) {
        const std::string out = trace::maskUrl(real[i]);
        for (const std::string& secret : {user, pass}) {
            if (bare[i].find(secret) != std::string::npos ||
                secret.find_first_of("\x01\x02") != std::string::npos)
                continue;
            if (leaks(out, secret)) {
                std::fprintf(stderr, "leak: %s -> %s\n", real[i].c_str(), out.c_str());
                std::abort();
            }
        }
    }
    return 0;
}
