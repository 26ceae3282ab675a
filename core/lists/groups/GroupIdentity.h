#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a group title says about the country, language and role of its channels.
namespace ondrel {

enum class Role { market, audio, subtitle, bloc, community };
enum class Conf { high, medium, low };
enum class Src { legacy, tokenStrong, tokenLearned, name, script, content };

const char* toString(Role r);
const char* toString(Conf c);
const char* toString(Src s);

struct Claim {
    std::string code;
    Role role = Role::market;
    Conf conf = Conf::high;
    Src src = Src::legacy;
    bool operator==(const Claim&) const = default;
    // "DE/market/high/legacy"
    std::string text() const;
};

// Where a section's titles put their country codes.
struct SectionCtx {
    bool prefixSpace = false;
    bool middle = false;
    bool suffixSpace = false;
    bool operator==(const SectionCtx&) const = default;

    static SectionCtx empty() { return {}; }
    static SectionCtx learn(const std::vector<std::string>& titles);
};

// What a live group's channels tell about it.
struct GroupEv {
    int64_t total = 0;
    std::optional<std::string> contentCode;
    double argShare = 0;
    bool operator==(const GroupEv&) const = default;
};

struct GroupIdentity {
    std::vector<Claim> claims;
    bool multi = false;
    std::optional<std::string> platform;
    std::optional<std::string> badge;
    std::optional<std::string> pair;
    bool equalPair = false;
    std::vector<std::string> rules;
    bool operator==(const GroupIdentity&) const = default;

    std::optional<Claim> primary() const;
    std::optional<std::string> audioCode() const;
    std::optional<std::string> subtitleCode() const;
    std::vector<std::string> equalCodes() const;
    static GroupIdentity none() { return {}; }
};

} // namespace ondrel
