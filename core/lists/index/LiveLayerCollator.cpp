/*
 * Orders texts by ICU's rules for one language, either pair by pair or through byte keys. The
 * constructor settles which collator serves an object, and both sortKey and compare rely on that
 * one choice. Without a collator both drop to plain byte order, so keys and comparisons still
 * agree.
 */
#include "core/lists/index/LiveLayerCollator.h"

#include <map>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace ondrel {

LiveLayerCollator::LiveLayerCollator(const std::optional<std::string>& lang) {
    UErrorCode status = U_ZERO_ERROR;
    const std::string name = lang && !lang->empty() ? *lang : std::string("de");
    collator_.reset(icu::Collator::createInstance(icu::Locale::createCanonical(name.c_str()), status));
    if (U_FAILURE(status) || !collator_) {
        // ICU functions return at once when handed a failed status, so it is cleared before the
        // root locale is tried.
        status = U_ZERO_ERROR;
        collator_.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    // Base letters and accents count, case does not: "a" equals "A" but differs from "ä".
    if (collator_) collator_->setStrength(icu::Collator::SECONDARY);
}

// Defined here because deleting the collator needs its full type, which the header only declares.
LiveLayerCollator::~LiveLayerCollator() = default;

std::string LiveLayerCollator::sortKey(std::string_view text) const {
    if (!collator_) return std::string(text);
    const icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::string key(64, '\0');
    int32_t need =
        collator_->getSortKey(u, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    // The call returns the size needed, so a key over 64 bytes takes a second call.
    if (need > static_cast<int32_t>(key.size())) {
        key.resize(static_cast<size_t>(need));
        need = collator_->getSortKey(u, reinterpret_cast<uint8_t*>(key.data()), need);
    }
    key.resize(need > 0 ? static_cast<size_t>(need) - 1 : 0); // without the terminating zero
    return key;
}

int LiveLayerCollator::compare(std::string_view a, std::string_view b) const {
    if (!collator_) return a < b ? -1 : (a == b ? 0 : 1);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r =
        collator_->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                               icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    return r == UCOL_LESS ? -1 : (r == UCOL_EQUAL ? 0 : 1);
}

const LiveLayerCollator& LiveLayerCollator::shared(const std::optional<std::string>& lang) {
    thread_local std::map<std::string, std::unique_ptr<LiveLayerCollator>> perLang;
    // An absent and an empty language share one slot, as both mean "de".
    auto& slot = perLang[lang.value_or("")];
    if (!slot) slot = std::make_unique<LiveLayerCollator>(lang);
    return *slot;
}

} // namespace ondrel
