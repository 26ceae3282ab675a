#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// The channel alias table: pairs of names that stand for one channel, each pair valid for a
// set of scopes ("arsiv" for catch-up matching, "arama" for search and grouping). The
// program ships none, so the table is empty and every lookup answers absent.
struct ChannelAliases {
    // One side matches by root name (with an optional region) or, without a root, by the
    // full folded name.
    struct Side {
        std::optional<std::string> region;
        std::optional<std::string> root;
        std::optional<std::string> full;
        friend bool operator==(const Side&, const Side&) = default;
    };
    struct Entry {
        Side a;
        Side b;
        std::set<std::string> scope;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    static constexpr const char* arsiv = "arsiv";
    static constexpr const char* arama = "arama";

    std::vector<Entry> entries;

    size_t count() const { return entries.size(); }

    // "alias:<n>" of the first entry of the scope that matches the channel; absent otherwise.
    std::optional<std::string> canonical(std::string_view name, const std::optional<std::string>& group,
                                         std::string_view scope) const;

    // The table's JSON text form; anything unreadable gives an empty table.
    static ChannelAliases parse(std::string_view data);

    friend bool operator==(const ChannelAliases&, const ChannelAliases&) = default;
};

} // namespace ondrel
