#pragma once

#include "core/base/Clock.h"
#include "core/base/KvStore.h"

#include <cstdint>
#include <functional>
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
//
// A scope may hold an address with an account in it; a scope form, when given, names the form
// in which a scope is stored (a one-way hash of such an id). Lines written before in another
// form are read in the scope form, and stored so at the next write; a scope without a stored
// form is neither stored nor kept.
class SuspectCopies final {
public:
    // The stored form of a scope; none: it may not be stored.
    using ScopeForm = std::function<std::optional<std::string>(std::string_view scope)>;

    // The two sets of the live session beside the main sources' (MainStaticWatch).
    static constexpr std::string_view COPIES_KEY = "k100_suspects";
    static constexpr int64_t COPIES_TTL_MS = 86'400'000;
    static constexpr std::string_view REFUSED_KEY = "refused_sources";
    static constexpr int64_t REFUSED_TTL_MS = 600'000;

    // Reads the wall time of `clock`, which must outlive the set. Without a scope form a scope
    // is stored as it is.
    SuspectCopies(std::shared_ptr<KvStore> store, const Clock& clock, int64_t ttlMs, std::string key,
                  ScopeForm scopeForm = {});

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

    std::optional<std::string> storedScope(std::string_view scope) const;
    std::optional<std::string> markKey(std::string_view scope, std::string_view url) const;
    Marks parse(std::string_view text) const;
    // The stored marks, parsed again only when the stored text changed.
    Marks& load();
    void write(Marks& marks, int64_t now);

    std::shared_ptr<KvStore> store_;
    const Clock& clock_;
    int64_t ttlMs_;
    std::string key_;
    ScopeForm scopeForm_;
    std::mutex lock_;

    bool loaded_ = false;
    // The store's revision when `text_` was read; none forces a look at the text.
    std::optional<uint64_t> revision_;
    std::optional<std::string> text_;
    Marks marks_;
};

} // namespace ondrel
