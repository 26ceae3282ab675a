#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ondrel {
class Preferences;
}

// Country buckets of one section's groups, for the rail of country keys above a group list.
namespace ondrel::GroupCountry {

// Key of the bucket of groups without a code.
inline const std::string other;
// Rail keys begin with U+0001 so that no code can collide with them.
inline const std::string all = "\x01"
                               "all";
inline const std::string fav = "\x01"
                               "fav";
inline constexpr int minGroups = 30;

struct G {
    std::string id;    // the raw group title
    std::string label; // the cleaned title the code is decoded from
    bool operator==(const G&) const = default;
};

struct Country {
    std::string code;
    int count = 0;
    std::string firstId;
    bool operator==(const Country&) const = default;
};

using AdultTest = std::function<bool(const G&)>;
using Badge = std::function<std::optional<std::string>(const G&)>;

class Index {
public:
    // Without an adult test no group is adult; without a badge the code comes from the label.
    explicit Index(const std::vector<G>& groups = {}, const AdultTest& isAdult = {}, const Badge& badge = {});

    const std::vector<G>& adult() const { return adult_; }
    const std::vector<G>& ordered() const { return ordered_; }
    // Bucket keys in order of first appearance; the other key, when present, last.
    const std::vector<std::string>& codes() const { return codes_; }

    int total() const { return static_cast<int>(ordered_.size()); }
    int countryLike() const;
    std::vector<Country> countries() const;
    // Empty for a key the index does not hold.
    const std::vector<G>& groupsOf(const std::string& key) const;
    std::optional<std::string> countryOf(const std::string& id) const;

    bool operator==(const Index&) const = default;

private:
    std::vector<G> adult_;
    std::vector<G> ordered_;
    std::vector<std::string> codes_;
    std::unordered_map<std::string, std::vector<G>> byCode_;
    std::unordered_map<std::string, std::string> codeOf_;
};

std::vector<std::string> railKeys(const Index& index, bool hasFav);
// The selection when it is still offered, else `all`.
std::string resolve(const std::optional<std::string>& selected, const std::vector<std::string>& offered);
// True for a key that selects one bucket, the other key included.
bool isCountry(const std::optional<std::string>& key);
// Enough country-coded groups for a rail: at least 30 groups, five coded, and a fifth of them.
bool qualifies(const Index& index);
bool applies(int groupCount, bool enabled);
bool toggleShown(int groupCount);

// The rail switch per playlist and the last choice per playlist and section ("live", "movie",
// "series").
namespace Prefs {
bool enabled(int64_t playlistId, const Preferences& store);
void setEnabled(int64_t playlistId, bool on, Preferences& store);
std::optional<std::string> lastCountry(int64_t playlistId, std::string_view section,
                                       const Preferences& store);
// An absent key removes the entry.
void setLastCountry(int64_t playlistId, std::string_view section, const std::optional<std::string>& key,
                    Preferences& store);
void forget(int64_t playlistId, Preferences& store);
} // namespace Prefs

} // namespace ondrel::GroupCountry
