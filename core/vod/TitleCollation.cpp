/*
 * Sorts titles by comparing ICU sort keys byte by byte instead of asking the collator at each
 * comparison. order has each slice write its keys into a buffer of its own, then gathers one view
 * per position and stable-sorts the positions by these views. The views point into the slice
 * buffers, so the buffers must stay unchanged until the sort ends. Cutting leading signs off a
 * title is a separate helper that order does not call.
 */
#include "core/vod/TitleCollation.h"

#include "core/base/ParallelSlices.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace ondrel::TitleCollation {
namespace {

// The numeric type covers more than the digits 0 to 9: "½" counts as well.
bool isLetterOrNumber(UChar32 c) {
    return u_isalpha(c) || u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// One collator per thread and language at primary strength: case and accents do not count.
const icu::Collator* collator(const std::string& lang) {
    thread_local std::map<std::string, std::unique_ptr<icu::Collator>> perLang;
    std::unique_ptr<icu::Collator>& slot = perLang[lang];
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        slot.reset(icu::Collator::createInstance(icu::Locale::createCanonical(lang.c_str()), status));
        if (U_FAILURE(status) || !slot) {
            // ICU calls return at once when handed a failed status, so it is reset before the root
            // collator is tried.
            status = U_ZERO_ERROR;
            slot.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        }
        if (slot) slot->setStrength(icu::Collator::PRIMARY);
    }
    return slot.get();
}

constexpr size_t kMinPerSlice = 4'096;

// The sort keys of one slice's texts in one buffer: key i is bytes [offsets[i], offsets[i + 1]).
struct Keys {
    size_t first = 0; // the position of the slice's first text
    std::string bytes;
    std::vector<uint32_t> offsets{0};

    std::string_view at(size_t i) const {
        return std::string_view(bytes).substr(offsets[i], offsets[i + 1] - offsets[i]);
    }
};

void appendKey(Keys& keys, const icu::Collator* coll, std::string_view text) {
    if (!coll) {
        keys.bytes.append(text);
    } else {
        const icu::UnicodeString u =
            icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
        const size_t at = keys.bytes.size();
        keys.bytes.resize(at + 64);
        // getSortKey returns the length it needs, terminator included, even when the buffer is too
        // small. A need of 90 leads to a second call with room for 90 and keeps 89 bytes; a need
        // of 20 shrinks the 64 to 19.
        int32_t need = coll->getSortKey(u, reinterpret_cast<uint8_t*>(keys.bytes.data() + at), 64);
        if (need > 64) {
            keys.bytes.resize(at + static_cast<size_t>(need));
            need = coll->getSortKey(u, reinterpret_cast<uint8_t*>(keys.bytes.data() + at), need);
        }
        // Without the terminating zero.
        keys.bytes.resize(at + (need > 0 ? static_cast<size_t>(need) - 1 : 0));
    }
    keys.offsets.push_back(static_cast<uint32_t>(keys.bytes.size()));
}

} // namespace

std::string fromFirstLetterOrNumber(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c = 0;
        // Moves i past the character and gives a negative c for ill-formed bytes, which are
        // skipped. In "- 9 Lives" the 9 starts at byte 2, so the result is "9 Lives".
        U8_NEXT(bytes, i, length, c);
        if (c >= 0 && isLetterOrNumber(c)) return std::string(text.substr(static_cast<size_t>(start)));
    }
    return std::string(text);
}

std::vector<uint32_t> order(size_t n, const std::function<std::string(size_t)>& textOf,
                            const std::string& lang, bool descending) {
    std::vector<uint32_t> positions(n);
    for (size_t i = 0; i < n; ++i)
        positions[i] = static_cast<uint32_t>(i);
    if (n < 2) return positions;

    // Making the texts and their keys costs more than the sort, so it runs in slices.
    const size_t slices = sliceCount(n, kMinPerSlice);
    const size_t step = (n + slices - 1) / slices; // as forEachSlice cuts them
    std::vector<Keys> sliceKeys(slices);
    forEachSlice(n, kMinPerSlice, [&](size_t from, size_t to) {
        // With 5 texts in 4 slices the step is 2; an empty slice starting at 5 would divide to
        // index 2 and disturb the entry of the slice 4 to 5.
        if (from == to) return;
        Keys& keys = sliceKeys[from / step];
        keys.first = from;
        keys.offsets.reserve(to - from + 1);
        keys.bytes.reserve((to - from) * 24);
        const icu::Collator* coll = collator(lang);
        for (size_t i = from; i < to; ++i)
            appendKey(keys, coll, textOf(i));
    });
    std::vector<std::string_view> key(n);
    for (const Keys& keys : sliceKeys)
        for (size_t i = 0; i + 1 < keys.offsets.size(); ++i)
            key[keys.first + i] = keys.at(i);

    if (descending) {
        // Swapping the operands, not reversing an ascending result, is what leaves equal keys in
        // their first order.
        std::stable_sort(positions.begin(), positions.end(),
                         [&](uint32_t a, uint32_t b) { return key[b] < key[a]; });
    } else {
        std::stable_sort(positions.begin(), positions.end(),
                         [&](uint32_t a, uint32_t b) { return key[a] < key[b]; });
    }
    return positions;
}

} // namespace ondrel::TitleCollation
