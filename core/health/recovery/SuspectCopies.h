#pragma once

#include "core/base/Clock.h"
#include "core/base/KvStore.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ondrel {

// Sources of a channel found bad (a frozen picture, a refused connection), each remembered
// until its mark expires, as one stored text so that the marks survive restarts. The scope is
// the channel's identifier, the URL the source's stream URL.
//
// Stored text: lines "<scope>\x01<url hash>\x01<expiry epoch ms>" joined by "\n". The scope
// comes from a playlist, so it is stored percent-escaped like an address path segment: control
// characters (the separators among them) and "%" itself never appear raw, so an identifier
// cannot add or change another channel's lines, and identifiers of plain address characters
// ("3:live:1234") stay byte for byte what earlier stored lines hold.
class SuspectCopies final {
public:
    // The two sets of the live session beside the main sources' (MainStaticWatch).
    static constexpr std::string_view COPIES_KEY = "k100_suspects";
    static constexpr int64_t COPIES_TTL_MS = 86'400'000;
    static constexpr std::string_view REFUSED_KEY = "refused_sources";
    static constexpr int64_t REFUSED_TTL_MS = 600'000;

    // Reads the wall time of `clock`, which must outlive the set.
    SuspectCopies(std::shared_ptr<KvStore> store, const Clock& clock, int64_t ttlMs, std::string key);

    // A new mark replaces an old one; without a lifetime the set's own applies.
    void mark(std::string_view scope, std::string_view url, std::optional<int64_t> ttlMs = std::nullopt);
    bool isSuspect(std::string_view scope, std::string_view url);
    // Writes only when the mark was live.
    void clear(std::string_view scope, std::string_view url);

    // Java's String.hashCode over the UTF-16 code units.
    static int32_t javaHashCode(std::string_view text);
    // "<hash as unsigned lower-case hex>:<UTF-16 length>".
    static std::string urlHash(std::string_view url);

private:
    // Mark key -> expiry, well-formed stored lines only; a key given twice keeps the later expiry.
    using Marks = std::unordered_map<std::string, int64_t>;

    static std::string markKey(std::string_view scope, std::string_view url);
    static Marks parse(std::string_view text);
    // The stored marks, parsed again only when the stored text changed.
    Marks& load();
    void write(Marks& marks, int64_t now);

    std::shared_ptr<KvStore> store_;
    const Clock& clock_;
    int64_t ttlMs_;
    std::string key_;
    std::mutex lock_;

    bool loaded_ = false;
    // The store's revision when `text_` was read; none forces a look at the text.
    std::optional<uint64_t> revision_;
    std::optional<std::string> text_;
    Marks marks_;
};

} // namespace ondrel
