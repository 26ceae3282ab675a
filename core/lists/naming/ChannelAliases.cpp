/*
 * Reads a JSON table of name pairs and answers which pair a channel belongs to. Parsing folds each
 * side with the same ChannelVariant functions that canonical later applies to the channel's name,
 * so the two can be compared as plain strings. Entries that cannot be read are skipped one by one,
 * while a broken document gives an empty table.
 */
#include "core/lists/naming/ChannelAliases.h"

#include "core/lists/naming/ChannelVariant.h"
#include "core/text/Utf.h"

#include <nlohmann/json.hpp>

namespace ondrel {

namespace {

using Json = nlohmann::json;

// A "key" takes precedence over "tam": when it is present but not a string the whole side is
// refused, even if "tam" could be read.
std::optional<ChannelAliases::Side> readSide(const Json& side) {
    if (!side.is_object()) return std::nullopt;
    ChannelAliases::Side out;
    if (auto key = side.find("key"); key != side.end()) {
        if (!key->is_string()) return std::nullopt;
        const std::string& text = key->get_ref<const std::string&>();
        const size_t bar = text.find('|');
        if (bar == std::string::npos) {
            out.root = ChannelVariant::normName(text, true, false);
        } else {
            // The part before the first bar is the region, so "DE|Name" gives region "de" and the
            // folded "Name" as root. It is lower-cased because regionKey yields lower-case text.
            out.region = text::lower(text::trim(std::string_view(text).substr(0, bar)), "en_US_POSIX");
            out.root = ChannelVariant::normName(std::string_view(text).substr(bar + 1), true, false);
        }
        return out;
    }
    if (auto full = side.find("tam"); full != side.end() && full->is_string()) {
        out.full = ChannelVariant::fullFold(full->get_ref<const std::string&>());
        return out;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> ChannelAliases::canonical(std::string_view name,
                                                     const std::optional<std::string>& group,
                                                     std::string_view scope) const {
    if (entries.empty()) return std::nullopt;
    // Each name form once per call, and only when an entry needs it.
    std::optional<std::string> norm, region, full;
    // A side with a root is decided by the root and, if it has one, the region; the full name is
    // looked at only for sides without a root. A name that folds to nothing matches no side.
    auto matches = [&](const Side& side) {
        if (side.root) {
            if (!norm) norm = ChannelVariant::normName(name, true, false);
            if (norm->empty() || *norm != *side.root) return false;
            if (!side.region) return true;
            if (!region) region = ChannelVariant::regionKey(name, group);
            return *region == *side.region;
        }
        if (!full) full = ChannelVariant::fullFold(name);
        return !full->empty() && side.full && *full == *side.full;
    };
    // Table order decides when several entries fit, and the number in the answer is the position
    // in entries.
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (!e.scope.count(std::string(scope))) continue;
        if (matches(e.a) || matches(e.b)) return "alias:" + std::to_string(i);
    }
    return std::nullopt;
}

ChannelAliases ChannelAliases::parse(std::string_view data) {
    ChannelAliases table;
    // With exceptions turned off, a syntax error comes back as a discarded value.
    const Json root = Json::parse(data, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return table;
    auto list = root.find("girdiler");
    if (list == root.end() || !list->is_array()) return table;
    for (const Json& item : *list) {
        if (!item.is_object()) continue;
        if (auto status = item.find("durum"); status != item.end() && status->is_string() &&
                                              status->get_ref<const std::string&>() == "dogrulanacak")
            continue;
        auto a = item.find("a");
        auto b = item.find("b");
        if (a == item.end() || b == item.end()) continue;
        auto sideA = readSide(*a);
        auto sideB = readSide(*b);
        if (!sideA || !sideB) continue;
        Entry entry{*sideA, *sideB, {}};
        if (auto scopes = item.find("kapsam"); scopes != item.end() && scopes->is_array())
            for (const Json& word : *scopes)
                if (word.is_string() && word.get_ref<const std::string&>() != "failover")
                    entry.scope.insert(word.get<std::string>());
        if (entry.scope.empty()) continue;
        table.entries.push_back(std::move(entry));
    }
    return table;
}

} // namespace ondrel
