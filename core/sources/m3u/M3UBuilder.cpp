#include "sources/m3u/M3UBuilder.h"

#include "lists/naming/SearchNorm.h"
#include "sources/m3u/M3UPatterns.h"
#include "sources/m3u/M3UText.h"
#include "text/Ascii.h"
#include "text/Trim.h"

#include <cstring>
#include <type_traits>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ondrel::m3u {

namespace {

#ifdef __SSE2__
constexpr uint32_t power31(int n) {
    uint32_t p = 1;
    for (int k = 0; k < n; ++k)
        p *= 31;
    return p;
}

// The sixteen weights 31^15 .. 31^0 modulo 2^32, split into signed 16-bit halves for
// _mm_madd_epi16: a low half read as negative is made up for by one more in the high half.
struct Weights {
    alignas(16) int16_t lo[16];
    alignas(16) int16_t hi[16];
};
constexpr Weights weights() {
    Weights w{};
    for (int k = 0; k < 16; ++k) {
        uint32_t p = power31(15 - k);
        uint32_t low = p & 0xFFFF;
        uint32_t high = ((p >> 16) + (low >= 0x8000 ? 1 : 0)) & 0xFFFF;
        w.lo[k] = static_cast<int16_t>(low >= 0x8000 ? static_cast<int32_t>(low) - 0x10000
                                                     : static_cast<int32_t>(low));
        w.hi[k] = static_cast<int16_t>(high >= 0x8000 ? static_cast<int32_t>(high) - 0x10000
                                                      : static_cast<int32_t>(high));
    }
    return w;
}
constexpr Weights sixteen = weights();

// Sum of byte k times 31^(15-k) over sixteen bytes, modulo 2^32.
uint32_t fold16(__m128i v) {
    const __m128i zero = _mm_setzero_si128();
    __m128i first = _mm_unpacklo_epi8(v, zero);
    __m128i second = _mm_unpackhi_epi8(v, zero);
    auto load = [](const int16_t* at) { return _mm_load_si128(reinterpret_cast<const __m128i*>(at)); };
    __m128i low =
        _mm_add_epi32(_mm_madd_epi16(first, load(sixteen.lo)), _mm_madd_epi16(second, load(sixteen.lo + 8)));
    __m128i high =
        _mm_add_epi32(_mm_madd_epi16(first, load(sixteen.hi)), _mm_madd_epi16(second, load(sixteen.hi + 8)));
    __m128i sum = _mm_add_epi32(low, _mm_slli_epi32(high, 16));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(sum));
}
#endif

// h = h * 31 + u over the UTF-16 code units, wrapping at 32 bits. Runs of ASCII are folded
// sixteen, eight or four bytes at a time so the multiplications need not wait on each other.
uint32_t lineHash(std::string_view raw) {
    uint32_t h = 0;
    size_t i = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
    while (i < raw.size()) {
#ifdef __SSE2__
        if (i + 16 <= raw.size()) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            if (_mm_movemask_epi8(v) == 0) {
                h = h * power31(16) + fold16(v);
                i += 16;
                continue;
            }
        }
#endif
        if (i + 8 <= raw.size()) {
            uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                // 31^8 .. 31^1 modulo 2^32.
                h = h * 2487512833u + bytes[i] * 1742810335u + bytes[i + 1] * 887503681u +
                    bytes[i + 2] * 28629151u + bytes[i + 3] * 923521u + bytes[i + 4] * 29791u +
                    bytes[i + 5] * 961u + bytes[i + 6] * 31u + bytes[i + 7];
                i += 8;
                continue;
            }
        }
        if (i + 4 <= raw.size() && ((bytes[i] | bytes[i + 1] | bytes[i + 2] | bytes[i + 3]) & 0x80) == 0) {
            h = h * 923521u + bytes[i] * 29791u + bytes[i + 1] * 961u + bytes[i + 2] * 31u + bytes[i + 3];
            i += 4;
            continue;
        }
        if (bytes[i] < 0x80) {
            h = h * 31 + bytes[i++];
            continue;
        }
        char32_t c = nextScalar(raw, i);
        if (c >= 0x10000) {
            c -= 0x10000;
            h = h * 31 + (0xD800 + (c >> 10));
            h = h * 31 + (0xDC00 + (c & 0x3FF));
        } else {
            h = h * 31 + c;
        }
    }
    return h;
}

} // namespace

void Builder::line(std::string_view raw) {
    if (!raw.empty()) {
        fp_ = fp_ * 31 + lineHash(raw);
        ++lineNo_;
    }
    std::string_view t = text::trimWhitespace(raw);
    if (!t.empty()) {
        ++nonEmpty_;
        if (!headerSeen_) {
            headerSeen_ = true;
            header_ = text::startsWithIgnoringAsciiCase(t, "#EXTM3U");
        }
    }
    // Both directives start with "#": other lines need not be compared.
    const bool directive = !t.empty() && t[0] == '#';
    if (directive && text::startsWithIgnoringAsciiCase(t, "#EXTINF")) {
        extinfPending_ = true;
        size_t attrsEnd = 0;
        name_ = M3UParser::extinfParts(t, attrsEnd);
        M3UParser::readAttrs(t.substr(0, attrsEnd), attrs_);
        duration_ = M3UParser::durationOf(t);
        return;
    }
    if (directive && text::startsWithIgnoringAsciiCase(t, "#EXTGRP:")) {
        extgrp_ = text::trimBlanks(t.substr(8));
        return;
    }
    if (t.empty() || t[0] == '#') return;
    if (M3UParser::hasStreamScheme(t)) {
        ++schemeLines_;
        if (extinfPending_) extinfUrl_ = true;
        emit(t);
    } else if (!marker_) {
        marker_ = text::containsIgnoringAsciiCase(t, "<html") ||
                  text::containsIgnoringAsciiCase(t, "<!doctype") ||
                  text::containsIgnoringAsciiCase(t, "<body") || t.find("{\"") != std::string_view::npos;
    }
    // The pending entry belongs to this line, stream address or not; the duration stays.
    extinfPending_ = false;
    name_ = {};
    attrs_.clear();
    extgrp_.reset();
}

void Builder::emit(std::string_view url) {
    std::optional<std::string_view> rawGroup;
    if (const auto* title = attrs_.find("group-title"); title && !text::isBlank(*title)) {
        rawGroup = *title;
    } else if (extgrp_) {
        rawGroup = extgrp_;
    }
    GroupRef group = cleanGroup(rawGroup);

    std::string_view name;
    if (!text::isBlank(name_)) {
        name = name_;
    } else if (const auto* tvgName = attrs_.find("tvg-name")) {
        name = text::trimWhitespace(*tvgName);
    }

    std::optional<std::string_view> logo;
    if (const auto* value = attrs_.find("tvg-logo"); value && !text::isBlank(*value)) logo = *value;

    std::optional<std::string_view> epg;
    if (const auto* value = attrs_.find("tvg-id")) {
        std::string_view id = text::trimBlanks(value->substr(0, value->find('@')));
        if (!id.empty() && !text::equalsIgnoringAsciiCase(id, "null")) epg = id;
    }

    switch (M3UParser::pathKind(url)) {
    case 0:
        addLive(url, name, group, logo, epg, M3UCatchup::parse(attrs_));
        break;
    case 1:
        addFilm(url, name, group, logo);
        break;
    case 2:
        episode(url, name, group, logo);
        break;
    default:
        ++typing_.bare;
        if (heuristics_) {
            bareItem(url, name, group, logo, epg, M3UCatchup::parse(attrs_));
        } else {
            ++typing_.bareLive;
            addLive(url, name, group, logo, epg, M3UCatchup::parse(attrs_));
        }
        break;
    }
}

GroupRef Builder::cleanGroup(std::optional<std::string_view> raw) {
    if (!raw) return nullptr;
    if (lastGroupSet_ && *raw == lastRawGroup_) return lastCleanGroup_;
    GroupRef cleaned = cleanGroupOnce(*raw);
    lastGroupSet_ = true;
    lastRawGroup_ = *raw;
    lastCleanGroup_ = cleaned;
    return cleaned;
}

GroupRef Builder::cleanGroupOnce(std::string_view rawText) {
    const std::string_view* raw = &rawText;
    auto hit = cleanMemo_.find(*raw);
    if (hit == cleanMemo_.end()) {
        std::string spaced;
        spaced.reserve(raw->size());
        for (size_t i = 0; i < raw->size(); ++i) {
            if ((*raw)[i] == '\xC2' && i + 1 < raw->size() && (*raw)[i + 1] == '\xA0') {
                spaced += ' ';
                ++i;
            } else {
                spaced += (*raw)[i];
            }
        }
        std::string_view trimmed = text::trimWhitespace(spaced);
        std::string cleaned;
        cleaned.reserve(trimmed.size());
        bool inSpace = false;
        for (size_t i = 0; i < trimmed.size();) {
            size_t start = i;
            char32_t c = nextScalar(trimmed, i);
            if (isSpaceOrNewline(c)) {
                if (!inSpace) cleaned += ' ';
                inSpace = true;
            } else {
                cleaned.append(trimmed.substr(start, i - start));
                inSpace = false;
            }
        }
        if (!cleaned.empty()) {
            // Groups that differ only in case become one, under the form seen first.
            auto [form, fresh] = canon_.try_emplace(lower(cleaned), cleaned);
            if (!fresh) cleaned = form->second;
        }
        hit = cleanMemo_.emplace(std::string(*raw), std::move(cleaned)).first;
    }
    return hit->second.empty() ? nullptr : &hit->second;
}

int64_t Builder::rank(Ranks& ranks, GroupRef group) {
    if (ranks.lastRank >= 0 && ranks.last == group) return ranks.lastRank;
    std::string_view key = group ? std::string_view(*group) : std::string_view();
    auto hit = ranks.map.find(key);
    if (hit == ranks.map.end())
        hit = ranks.map.emplace(std::string(key), static_cast<int64_t>(ranks.map.size())).first;
    ranks.last = group;
    ranks.lastRank = hit->second;
    return hit->second;
}

Builder::Builder(int64_t playlistId, bool heuristics, size_t expectedEntries)
    : pl_(playlistId)
    , heuristics_(heuristics) {
    live_.reserve(expectedEntries / 2);
    vod_.reserve(expectedEntries / 2);
    seenLive_.plain.reserve(expectedEntries / 2);
    seenVod_.plain.reserve(expectedEntries / 2);
}

template <typename Record>
std::optional<std::string> Builder::claimId(std::string_view prefix, std::string_view url, GroupRef group,
                                            Seen& seen, const std::vector<Record>& records) {
    std::string id;
    id.reserve(prefix.size() + url.size() + 1 + (group ? group->size() : 0));
    id.append(prefix).append(url);
    // Claim the plain id in one look-up; an address holding "#" may instead repeat an
    // earlier suffixed id, and then the free slot stays empty.
    AddressIndex::Slot& owner = seen.plain.slot(url);
    if (!owner.taken() && (url.find('#') == std::string_view::npos || !seen.suffixed.contains(id))) {
        seen.plain.fill(owner, url, records.size());
        return id;
    }
    if (owner.taken()) {
        // The record that took the plain id also holds "<id>#<its group>": a repeat in the
        // same group is dropped rather than kept under the suffix.
        const auto& taken = records[owner.index];
        GroupRef ownerGroup = nullptr;
        if constexpr (std::is_same_v<Record, Channel>) {
            if (taken.grp) ownerGroup = &*taken.grp;
        } else {
            if (taken.category) ownerGroup = &*taken.category;
        }
        if (sameGroup(ownerGroup, group)) return std::nullopt;
    }
    id += '#';
    if (group) id += *group;
    if (seen.suffixed.contains(id) || seen.plain.contains(std::string_view(id).substr(prefix.size())))
        return std::nullopt;
    seen.suffixed.insert(id);
    return id;
}

void Builder::addLive(std::string_view url, std::string_view name, GroupRef group,
                      std::optional<std::string_view> logo, std::optional<std::string_view> epg,
                      std::optional<M3UCatchup::Info> cu) {
    auto id = claimId(livePrefix_, url, group, seenLive_, live_);
    if (!id) return;
    Channel& channel = live_.emplace_back();
    channel.id = std::move(*id);
    channel.num = static_cast<int64_t>(live_.size());
    channel.playlistId = pl_;
    channel.name = text::isBlank(name) ? "Kanal " + std::to_string(channel.num) : std::string(name);
    channel.grp = groupValue(group);
    if (logo) channel.logo = std::string(*logo);
    channel.streamUrl = std::string(url);
    if (epg) channel.epgChannelId = std::string(*epg);
    if (cu) {
        channel.archiveDays = cu->days;
        channel.archiveSource = std::move(cu->source);
        if (cu->days != 0) channel.archiveSid = channel.id;
    }
    channel.catOrder = rank(rankLive_, group);
}

void Builder::addFilm(std::string_view url, std::string_view name, GroupRef group,
                      std::optional<std::string_view> logo) {
    auto id = claimId(vodPrefix_, url, group, seenVod_, vod_);
    if (!id) return;
    Vod& film = vod_.emplace_back();
    film.id = std::move(*id);
    film.playlistId = pl_;
    film.num = static_cast<int64_t>(vod_.size());
    film.name = text::isBlank(name) ? "Film " + std::to_string(film.num) : std::string(name);
    film.nameNorm = SearchNorm::normalize(film.name);
    if (maybeYear(film.name))
        if (auto year = lastYear(film.name)) film.year = std::string(*year);
    film.category = groupValue(group);
    if (logo) film.poster = std::string(*logo);
    film.streamUrl = std::string(url);
    film.catOrder = rank(rankVod_, group);
}

M3UCatalog Builder::build() {
    resolvePending();
    M3UCatalog catalog;
    catalog.series.reserve(seriesOrder_.size());
    for (SeriesAcc* acc : seriesOrder_) {
        M3USeries entry;
        Series& series = entry.series;
        series.id = std::to_string(pl_) + ":series:m" + M3UParser::fnv64(acc->key);
        series.playlistId = pl_;
        series.num = acc->num;
        series.name = acc->title;
        series.nameNorm = SearchNorm::normalize(acc->title);
        series.category = acc->group;
        series.poster = acc->poster;
        series.catOrder = acc->rank;
        entry.episodes = std::move(acc->eps);
        catalog.series.push_back(std::move(entry));
    }
    uint32_t acc = (fp_ * 31 + lineNo_) * 31 + static_cast<uint32_t>(M3UParser::parserVersion);
    catalog.fp = static_cast<int64_t>(static_cast<int32_t>(acc));
    catalog.valid =
        header_ || extinfUrl_ || (nonEmpty_ > 0 && 10 * schemeLines_ >= 9 * nonEmpty_ && !marker_);
    catalog.channels = M3UParser::applyInfoSeparators(std::move(live_));
    catalog.vod = std::move(vod_);
    catalog.typing = typing_;
    return catalog;
}

} // namespace ondrel::m3u
