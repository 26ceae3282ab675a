#pragma once

#include "core/sources/xtream/XtreamCatalog.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ondrel {

// What the parse of each stream object of a section gave at its last sync, keyed by a hash
// of the object's bytes. Panels write an unchanged entry the same way every time, so a sync
// looks up each object of a new download and decodes only those it does not know; its parse
// would give the same result again. Valid only under the context it was made in (the
// account, the categories and the parser's version, see memoContext).
class XtreamParseMemo {
public:
    // Entries as the memo was written; answers nothing for a text that is no memo.
    static std::optional<XtreamParseMemo> read(std::vector<unsigned char> bytes);

    // The result stored for the object with this key, or nothing. Not for several threads.
    std::optional<std::string_view> find(uint64_t key) const;
    size_t size() const { return count_; }

    // Collects the results of one sync, then writes them as one text (and is empty again).
    class Builder {
    public:
        void add(uint64_t key, std::string_view result);
        std::string finish();

    private:
        struct Entry {
            uint64_t key;
            uint32_t offset;
            uint32_t length;
        };
        std::vector<Entry> entries_;
        std::string results_;
    };

private:
    XtreamParseMemo(std::vector<unsigned char> bytes, size_t count);

    std::vector<unsigned char> bytes_;
    size_t count_ = 0;
    // Open addressing over the entries by key (entry index + 1, 0 for an empty slot): a
    // lookup touches one or two places instead of a binary search through the whole text.
    std::vector<uint32_t> slots_;
    mutable size_t next_ = 0; // the entry after the last one found
};

namespace XtreamMemo {

// Raise whenever a parser of XtreamCatalog, a row hash or the layout of a stored result
// changes: memos of another version are never used.
inline constexpr int64_t kVersion = 1;

// A hash of an object's bytes: equal bytes give equal keys, and different objects collide
// with the odds of a 64-bit hash.
uint64_t objectKey(std::string_view bytes);

// Everything a parse depends on besides the object and its index: the section, the playlist,
// the account, the category answer, the memo version, and the versions of the search norm
// and of the Unicode library behind the film and series norms.
uint64_t context(std::string_view section, int64_t playlistId, const XtreamServer& server,
                 std::string_view categories);

// A film or series as the writer compares it: its id, its content hash and its provider time.
struct ItemResult {
    std::string id;
    int64_t hash = 0;
    int64_t added = 0;

    friend bool operator==(const ItemResult&, const ItemResult&) = default;
};
std::string encode(const ItemResult& item);
// Throws std::out_of_range for a damaged result.
ItemResult decodeItem(std::string_view result);

// A live stream before the choice of its catch-up source, with the facts of its name that
// the choice derives; `num` is stored only when given.
struct LiveResult {
    XtreamCatalog::LiveItem item;
    XtreamNameFacts facts;

    friend bool operator==(const LiveResult& a, const LiveResult& b) {
        return a.item.raw == b.item.raw && a.item.numGiven == b.item.numGiven && a.facts == b.facts;
    }
};
std::string encode(const LiveResult& live);
LiveResult decodeLive(std::string_view result);

} // namespace XtreamMemo

} // namespace ondrel
