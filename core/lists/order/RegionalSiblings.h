#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The regional editions of one channel family ("ORF 2 Wien", "ORF 2 N", "ORF2 K" beside the
// plain "ORF 2"), offered to the failover as alternatives of each other.
namespace ondrel::RegionalSiblings {

enum class Region : uint8_t { w, noe, b, o, s, st, k, t, v };

inline constexpr Region allRegions[] = {Region::w,  Region::noe, Region::b, Region::o, Region::s,
                                        Region::st, Region::k,   Region::t, Region::v};

// Nothing for a raw value outside 0-8.
std::optional<Region> regionOf(int raw);

struct Member {
    std::optional<Region> region; // absent for the plain family name
    std::optional<std::string> fps;
    bool operator==(const Member&) const = default;
};

// Nothing when the name is not an edition of the family.
std::optional<Member> parse(std::string_view name);
// "ORF2K" -> "ORF2 K", so the region word stands alone.
std::string splitTwoK(std::string_view name);

// Built once over a list of items; never changes afterwards.
template <typename T>
class Index {
public:
    using Text = std::function<std::string(const T&)>;

    Index(const std::vector<T>& items, Text nameOf, Text scopeOf, Text idOf)
        : nameOf_(std::move(nameOf))
        , scopeOf_(std::move(scopeOf))
        , idOf_(std::move(idOf)) {
        for (const T& item : items) {
            if (auto m = parse(nameOf_(item)))
                members_.push_back({item, std::move(*m), scopeOf_(item), idOf_(item)});
        }
    }

    bool isEmpty() const { return members_.empty(); }

    // The other editions in the item's scope, by region (Vienna first, the plain name last).
    std::vector<T> siblingsOf(const T& item) const {
        if (members_.empty()) return {};
        const auto m = parse(nameOf_(item));
        if (!m) return {};
        const std::string scope = scopeOf_(item);
        const std::string id = idOf_(item);
        std::vector<const E*> found;
        for (const E& e : members_) {
            if (e.scope == scope && e.id != id && e.m.fps == m->fps && e.m.region != m->region)
                found.push_back(&e);
        }
        const auto rank = [](const E* e) { return e->m.region ? static_cast<int>(*e->m.region) : 9; };
        std::stable_sort(found.begin(), found.end(),
                         [&](const E* a, const E* b) { return rank(a) < rank(b); });
        std::vector<T> out;
        out.reserve(found.size());
        for (const E* e : found)
            out.push_back(e->item);
        return out;
    }

private:
    struct E {
        T item;
        Member m;
        std::string scope;
        std::string id;
    };
    Text nameOf_, scopeOf_, idOf_;
    std::vector<E> members_;
};

} // namespace ondrel::RegionalSiblings
