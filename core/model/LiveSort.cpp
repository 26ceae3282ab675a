#include "core/model/LiveSort.h"

#include "core/base/ParallelSlices.h"
#include "core/lists/groups/ChannelNaming.h"
#include "core/text/Utf.h"
#include "core/vod/VodTitle.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace ondrel::LiveSort {
namespace {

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
            status = U_ZERO_ERROR;
            slot.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        }
        if (slot) slot->setStrength(icu::Collator::PRIMARY);
    }
    return slot.get();
}

// The sort keys of all texts in one buffer: key i is bytes [offsets[i], offsets[i + 1]).
constexpr size_t kMinPerSlice = 4'096;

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

std::string sortText(std::string_view name) {
    const std::string title = VodTitle::clean(ChannelNaming::clean(name));
    const auto* bytes = reinterpret_cast<const uint8_t*>(title.data());
    const auto length = static_cast<int32_t>(title.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c >= 0 && isLetterOrNumber(c)) return title.substr(static_cast<size_t>(start));
    }
    return title;
}

void sortRows(std::vector<const Channel*>& rows, VodSort sort, const std::string& lang) {
    if (sort != VodSort::az && sort != VodSort::za) return;
    std::erase_if(rows, [](const Channel* c) { return c->isSeparator; });

    // One key per channel, computed once, in slices side by side: cleaning the names costs more
    // than the sort. Positions are sorted, not channels.
    const size_t n = rows.size();
    if (n == 0) return;
    const size_t slices = sliceCount(n, kMinPerSlice);
    const size_t step = (n + slices - 1) / slices; // as forEachSlice cuts them
    std::vector<Keys> sliceKeys(slices);
    forEachSlice(n, kMinPerSlice, [&](size_t from, size_t to) {
        if (from == to) return;
        Keys& keys = sliceKeys[from / step];
        keys.first = from;
        keys.offsets.reserve(to - from + 1);
        keys.bytes.reserve((to - from) * 24);
        const icu::Collator* coll = collator(lang);
        for (size_t i = from; i < to; ++i)
            appendKey(keys, coll, sortText(rows[i]->name));
    });
    std::vector<std::string_view> key(n);
    for (const Keys& keys : sliceKeys)
        for (size_t i = 0; i + 1 < keys.offsets.size(); ++i)
            key[keys.first + i] = keys.at(i);

    std::vector<uint32_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = static_cast<uint32_t>(i);
    if (sort == VodSort::az) {
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return key[a] < key[b]; });
    } else {
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return key[b] < key[a]; });
    }
    std::vector<const Channel*> sorted;
    sorted.reserve(rows.size());
    for (uint32_t i : order)
        sorted.push_back(rows[i]);
    rows = std::move(sorted);
}

std::vector<Channel> sortLive(std::vector<Channel> list, VodSort sort, const std::string& lang) {
    if (sort != VodSort::az && sort != VodSort::za) return list;
    std::vector<const Channel*> rows;
    rows.reserve(list.size());
    for (const Channel& c : list)
        rows.push_back(&c);
    sortRows(rows, sort, lang);
    std::vector<Channel> sorted;
    sorted.reserve(rows.size());
    for (const Channel* c : rows)
        sorted.push_back(std::move(list[static_cast<size_t>(c - list.data())]));
    return sorted;
}

} // namespace ondrel::LiveSort
