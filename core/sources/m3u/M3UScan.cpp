/*
 * Reads one piece of a playlist line by line into a ScanPart: entries, groups, episode facts,
 * catch-up data and a running fingerprint. scanPiece feeds the lines to LineScan, which holds what
 * "#EXTINF" and "#EXTGRP:" lines announce until the next line that is neither blank nor begins
 * with "#". If that line is a playable address, emit makes an entry of it and notes what the
 * address and name alone reveal about its kind. Entries refer to groups, episodes and catch-up
 * data by index within the same part. No state is shared between pieces, so they can be scanned
 * side by side.
 */
#include "core/sources/m3u/M3UScan.h"

#include "core/lists/groups/ChannelNaming.h"
#include "core/net/StreamScheme.h"
#include "core/sources/m3u/M3UAttrScan.h"
#include "core/sources/m3u/M3UBuilder.h"
#include "core/sources/m3u/M3ULines.h"
#include "core/sources/m3u/M3UPatterns.h"
#include "core/sources/m3u/M3UText.h"
#include "core/text/Ascii.h"
#include "core/text/ControlChars.h"
#include "core/text/Trim.h"
#include "core/text/Utf.h"

#include <array>
#include <cstring>
#include <unicode/uchar.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ondrel::m3u {

namespace {

#ifdef __SSE2__
constexpr uint32_t power31(int n) {
    // Unsigned arithmetic wraps modulo 2^32, the modulus of the line hash itself.
    uint32_t p = 1;
    for (int k = 0; k < n; ++k)
        p *= 31;
    return p;
}

// The sixteen weights 31^15 .. 31^0 modulo 2^32, split into signed 16-bit halves for
// _mm_madd_epi16: a low half read as negative is made up for by one more in the high half.
struct Weights {
    // The alignment is required: fold16 reads these arrays with _mm_load_si128, which accepts only
    // 16-byte aligned addresses.
    alignas(16) int16_t lo[16];
    alignas(16) int16_t hi[16];
};
constexpr Weights weights() {
    Weights w{};
    for (int k = 0; k < 16; ++k) {
        uint32_t p = power31(15 - k);
        uint32_t low = p & 0xFFFF;
        // 31^5 is 28629151, that is 436 * 65536 + 55455. The low half is stored as 55455 - 65536 =
        // -10081, so the high half becomes 437, and 437 * 65536 - 10081 is 28629151 again.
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
    // Bytes are widened to 16 bits with zeros, then _mm_madd_epi16 multiplies them by their
    // weights and adds neighbours into 32-bit sums.
    __m128i first = _mm_unpacklo_epi8(v, zero);
    __m128i second = _mm_unpackhi_epi8(v, zero);
    auto load = [](const int16_t* at) { return _mm_load_si128(reinterpret_cast<const __m128i*>(at)); };
    __m128i low =
        _mm_add_epi32(_mm_madd_epi16(first, load(sixteen.lo)), _mm_madd_epi16(second, load(sixteen.lo + 8)));
    __m128i high =
        _mm_add_epi32(_mm_madd_epi16(first, load(sixteen.hi)), _mm_madd_epi16(second, load(sixteen.hi + 8)));
    // Bits shifted out at the top are multiples of 2^32 and do not count.
    __m128i sum = _mm_add_epi32(low, _mm_slli_epi32(high, 16));
    // Two shuffles add the four 32-bit sums into the lowest one.
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(sum));
}
#endif

// h = h * 31 + u over the UTF-16 code units, wrapping at 32 bits. Runs of ASCII are folded
// sixteen, eight or four bytes at a time so the multiplications need not wait on each other.
uint32_t lineHash(std::string_view raw) {
    // "AB" gives 65 * 31 + 66 = 2081. Each block size must give exactly what the one-by-one step
    // gives, or the fingerprint would depend on line length and on whether SSE2 is there.
    uint32_t h = 0;
    size_t i = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
    while (i < raw.size()) {
#ifdef __SSE2__
        if (i + 16 <= raw.size()) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            // A set bit marks a byte outside ASCII. The smaller blocks below then take what they
            // can before that byte, and one character is decoded on its own.
            if (_mm_movemask_epi8(v) == 0) {
                h = h * power31(16) + fold16(v);
                i += 16;
                continue;
            }
        }
#endif
        if (i + 8 <= raw.size()) {
            uint64_t word;
            // memcpy reads eight bytes at any alignment. The word serves only the ASCII test, so
            // byte order does not matter.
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
            // Splits the character into its surrogate pair: U+1F600 leaves 0xF600, which gives
            // 0xD83D and 0xDE00.
            c -= 0x10000;
            h = h * 31 + (0xD800 + (c >> 10));
            h = h * 31 + (0xDC00 + (c & 0x3FF));
        } else {
            h = h * 31 + c;
        }
    }
    return h;
}

// A bare entry whose logo address contains this host gets the TmdbPoster sign.
constexpr std::string_view tmdbHost = "image.tmdb.org";
// Both lists are in lower case and without the dot, the form extOf returns.
constexpr std::array<std::string_view, 8> videoExtensions{"mp4", "mkv", "avi", "mov",
                                                          "m4v", "wmv", "flv", "webm"};
constexpr std::array<std::string_view, 4> liveExtensions{"ts", "m3u8", "m3u", "mpd"};

template <size_t N>
bool among(const std::array<std::string_view, N>& set, std::string_view value) {
    for (auto item : set)
        if (item == value) return true;
    return false;
}

bool isCombining(char32_t c) {
    // No combining mark lies below U+0300, so most Latin text needs no lookup. U+200D, the
    // zero-width joiner, is not a mark by category and is named for that reason.
    if (c < 0x300) return false;
    int category = text::generalCategory(c);
    return category == U_NON_SPACING_MARK || category == U_COMBINING_SPACING_MARK ||
           category == U_ENCLOSING_MARK || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F);
}

bool isLetterOrNumber(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    int category = text::generalCategory(c);
    return text::isLetter(c) || category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER ||
           category == U_OTHER_NUMBER;
}

// Drops trailing characters that are neither letters, numbers, ")" nor "]". A character is
// its base with the marks that follow it, so "é" written with a combining accent stays.
std::string_view trimTitleTail(std::string_view title) {
    // "Show (US) - " becomes "Show (US)". A title with nothing worth keeping becomes empty.
    size_t end = title.size();
    while (end > 0) {
        size_t start = end;
        char32_t c = stepBack(title, start);
        // Steps over the marks to their base, so that base and marks are kept or dropped together.
        while (isCombining(c) && start > 0)
            c = stepBack(title, start);
        if (isLetterOrNumber(c) || c == ')' || c == ']') break;
        end = start;
    }
    return title.substr(0, end);
}

// The name's code, or none: then the episode is numbered after the series' others.
EpisodeFacts episodeFacts(std::string_view url, std::string_view name) {
    EpisodeFacts facts;
    // The SxxEyy form has priority; the NxNN form is tried only when it is absent.
    std::optional<CodeMatch> match = findSxxEyy(name);
    if (!match) match = findNxNN(name);
    facts.title = name;
    if (match) {
        facts.matched = true;
        // A code in digits outside ASCII still counts as matched, with season 1 and episode 0 in
        // place of the unread numbers.
        facts.season = match->first.value_or(1);
        facts.episode = match->second.value_or(0);
        // The title is what stands before the code: "Show - S02E05 Pilot" gives "Show", season 2,
        // episode 5. Without a code the whole name stays the title.
        facts.title = trimTitleTail(name.substr(0, match->begin));
    }
    facts.address = M3UParser::fnv64Value(url);
    return facts;
}

// The attributes the parser reads; a line's other attributes are scanned past.
enum Slot : int {
    GroupTitle,
    TvgName,
    TvgLogo,
    TvgId,
    Catchup,
    CatchupType,
    CatchupDays,
    TvgRec,
    Timeshift,
    CatchupSource,
    SlotCount,
};
// The keys stand in the order of Slot, which indexes them. Catchup to CatchupSource must stay
// adjacent, because catchup() walks them as one range.
constexpr std::array<std::string_view, SlotCount> slotKeys{
    "group-title",  "tvg-name",     "tvg-logo", "tvg-id",    "catchup",
    "catchup-type", "catchup-days", "tvg-rec",  "timeshift", "catchup-source"};

// The key's length leaves at most two names to compare. A new slot needs a case for its length
// here as well as its entry in slotKeys.
int slotOf(std::string_view key) {
    // Key bytes are letters, digits, "_" and "-".
    auto is = [&](Slot slot) { return equalsLowerLiteral(key, slotKeys[slot]); };
    switch (key.size()) {
    case 6:
        return is(TvgId) ? TvgId : -1;
    case 7:
        return is(Catchup) ? Catchup : is(TvgRec) ? TvgRec : -1;
    case 8:
        return is(TvgName) ? TvgName : is(TvgLogo) ? TvgLogo : -1;
    case 9:
        return is(Timeshift) ? Timeshift : -1;
    case 11:
        return is(GroupTitle) ? GroupTitle : -1;
    case 12:
        return is(CatchupType) ? CatchupType : is(CatchupDays) ? CatchupDays : -1;
    case 14:
        return is(CatchupSource) ? CatchupSource : -1;
    default:
        return -1;
    }
}

// The line rules over one piece of the text.
class LineScan {
public:
    explicit LineScan(ScanPart& part)
        : part_(part) {}

    void line(std::string_view raw) {
        // The first line can arrive empty when it held only a byte order mark; it is then not
        // hashed.
        if (!raw.empty()) {
            // The untrimmed line is hashed, so a changed blank changes the fingerprint.
            // hashedLines gives the power of 31 by which an earlier value must be multiplied to
            // put this piece after it.
            part_.fp = part_.fp * 31 + lineHash(raw);
            ++part_.hashedLines;
        }
        std::string_view t = trimWhitespace(raw);
        if (!t.empty()) {
            ++part_.nonEmpty;
            // Only the first non-blank line of the piece decides whether there is a header.
            if (!part_.headerSeen) {
                part_.headerSeen = true;
                part_.header = text::startsWithIgnoringAsciiCase(t, "#EXTM3U");
            }
        }
        // Both directives start with "#": other lines need not be compared.
        const bool directive = !t.empty() && t[0] == '#';
        if (directive && text::startsWithIgnoringAsciiCase(t, "#EXTINF")) {
            // A second "#EXTINF" before any address replaces the name and attributes of the first.
            extinfPending_ = true;
            size_t attrsEnd = 0;
            name_ = M3UParser::extinfParts(t, attrsEnd);
            readSlots(t.substr(0, attrsEnd));
            part_.extinfSeen = true;
            part_.lastDuration = M3UParser::durationOf(t);
            return;
        }
        if (directive && text::startsWithIgnoringAsciiCase(t, "#EXTGRP:")) {
            // "#EXTGRP:" is eight characters long. The group may stand before or after the
            // "#EXTINF" line, since that line does not clear it.
            extgrp_ = trimBlanks(t.substr(8));
            return;
        }
        // Blank lines and other "#" lines leave the pending entry as it is.
        if (t.empty() || t[0] == '#') return;
        if (M3UParser::hasStreamScheme(t)) {
            ++part_.schemeLines;
            if (extinfPending_) part_.extinfUrl = true;
            // A local file, device or share never plays: it would only be a dead row.
            if (net::isStreamScheme(t.substr(0, t.find(':'))))
                emit(t);
            else
                ++part_.unplayable;
        } else if (!part_.marker) {
            // Looks for signs of an HTML page or a JSON reply, only in lines without a stream
            // scheme and no longer once one was found.
            part_.marker = text::containsIgnoringAsciiCase(t, "<html") ||
                           text::containsIgnoringAsciiCase(t, "<!doctype") ||
                           text::containsIgnoringAsciiCase(t, "<body") ||
                           t.find("{\"") != std::string_view::npos;
        }
        // The pending entry belongs to this line, stream address or not; the duration stays.
        extinfPending_ = false;
        // Without these resets an address with no "#EXTINF" of its own would take over the name,
        // attributes and group of the entry before it.
        name_ = {};
        slots_.fill(std::nullopt);
        extgrp_.reset();
    }

private:
    void readSlots(std::string_view attrs) {
        slots_.fill(std::nullopt);
        forEachAttr(attrs, [&](std::string_view key, std::string_view value) {
            const int slot = slotOf(key);
            // The first occurrence of a key wins.
            if (slot >= 0 && !slots_[slot]) slots_[slot] = value;
        });
    }

    // Hands the catch-up attributes on under their lower-case keys, however the line wrote them.
    // Each slot has its own key, so addNew never meets a duplicate; with no slot filled there is
    // nothing to parse.
    std::optional<M3UCatchup::Info> catchup() const {
        M3UAttrs attrs;
        for (int slot = Catchup; slot <= CatchupSource; ++slot)
            if (slots_[slot]) attrs.addNew(std::string(slotKeys[slot]), *slots_[slot]);
        if (attrs.empty()) return std::nullopt;
        return M3UCatchup::parse(attrs);
    }

    void emit(std::string_view url) {
        // The reference holds through the whole method because nothing below adds to
        // part_.entries.
        Entry& e = part_.entries.emplace_back();
        e.url = url;
        // A "group-title" that is not blank wins over "#EXTGRP:".
        if (const auto& title = slots_[GroupTitle]; title && !isBlankText(*title)) {
            e.group = groupOf(*title);
        } else if (extgrp_) {
            e.group = groupOf(*extgrp_);
        }
        // The name after the comma comes first, then "tvg-name"; with neither, the name keeps its
        // default.
        if (!isBlankText(name_)) {
            e.name = name_;
        } else if (slots_[TvgName]) {
            e.name = trimWhitespace(*slots_[TvgName]);
        }
        // Names without control characters from here on: every rule after this one reads them.
        if (text::hasControls(e.name))
            e.name = part_.cleanedNames.emplace_back(trimWhitespace(text::withoutControls(e.name)));
        if (const auto& logo = slots_[TvgLogo]; logo && !isBlankText(*logo)) {
            e.logo = *logo;
            e.bits |= HasLogo;
        }
        if (const auto& value = slots_[TvgId]) {
            // Whatever follows "@" is dropped: "one.tv@HD" gives "one.tv". An empty id or the word
            // "null" counts as no id.
            std::string_view id = trimBlanks(value->substr(0, value->find('@')));
            if (!id.empty() && !text::equalsIgnoringAsciiCase(id, "null")) {
                e.epg = id;
                e.bits |= HasEpg;
            }
        }
        // The last "#EXTINF" of the piece counts even if it belonged to an earlier address.
        // Without OwnDuration this piece has met none and cannot tell the duration.
        if (part_.extinfSeen) {
            e.bits |= OwnDuration;
            if (part_.lastDuration > 0) e.bits |= LongDuration;
        }
        if (url.find('#') != std::string_view::npos) e.bits |= HashInUrl;
        e.kind = static_cast<int8_t>(M3UParser::pathKind(url));
        // Entries with a series path skip this hash; their address is hashed in episodeFacts.
        if (e.kind != 2) e.hash = AddressHash{}(url);
        // The path settles a film, so neither catch-up data nor the signs of a bare entry are
        // needed.
        if (e.kind == 1) return;
        if (e.kind == 2) {
            addEpisode(e);
            return;
        }
        // A live channel, or a bare entry that may become one.
        if (auto info = catchup()) {
            // The index is taken before the append, so it is the place the new element gets.
            e.catchup = static_cast<int32_t>(part_.catchups.size());
            part_.catchups.push_back(std::move(*info));
        }
        if (!isBlankText(e.name) && ChannelNaming::isInfoName(e.name)) e.bits |= DecorationName;
        if (e.kind == -1) bareSigns(e);
    }

    // Entries come in runs of one group: the last raw text is kept with its index.
    int32_t groupOf(std::string_view raw) {
        // lastGroup_ is tested first because lastRaw_ starts empty and would otherwise equal an
        // empty title before any group exists.
        if (lastGroup_ >= 0 && raw == lastRaw_) return lastGroup_;
        // Groups are told apart by their raw text, so two spellings that clean to the same name
        // still get two indexes here.
        auto [hit, fresh] = part_.groupIndex.try_emplace(raw, static_cast<int32_t>(part_.groups.size()));
        if (fresh) {
            PieceGroup& group = part_.groups.emplace_back();
            group.cleaned = cleanedGroup(raw);
            if (!group.cleaned.empty()) group.folded = lower(group.cleaned);
        }
        lastRaw_ = raw;
        lastGroup_ = hit->second;
        return lastGroup_;
    }

    void addEpisode(Entry& e) {
        e.episode = static_cast<int32_t>(part_.episodes.size());
        EpisodeFacts& facts = part_.episodes.emplace_back(episodeFacts(e.url, e.name));
        // A name that starts with its code, such as "S01E02", leaves no title; the whole name then
        // serves. With a blank name the title stays empty and has no folded form.
        if (isBlankText(facts.title)) facts.title = isBlankText(e.name) ? std::string_view() : e.name;
        if (facts.title.empty()) return;
        // Episodes of one series repeat its title: lower-case each title once.
        auto [folded, fresh] = part_.foldedTitles.try_emplace(facts.title);
        if (fresh) folded->second = lower(facts.title);
        // Keeps the address of the map's value, so foldedTitles must be a container whose elements
        // stay in place while it grows and when the part is moved.
        facts.folded = &folded->second;
    }

    // The signs of a bare entry: the kind typing that needs no other entry.
    void bareSigns(Entry& e) {
        std::string_view name = e.name;
        // The quick test runs first. A full code settles the entry, and the weaker signs below are
        // not collected.
        if (maybeSxxEyy(name) && findSxxEyy(name)) {
            e.bits |= StrongEpisode;
            addEpisode(e);
            return;
        }
        uint8_t signs = 0;
        // The cheap tests guard the expressions: a name without a digit reaches neither. "Show
        // 2x05" passes by its code, "Folge 12" by weakEp.
        if (hasNumeric(name) && (findNxNN(name) || (maybeWeakEp(name) && patterns().weakEp.search(name)))) {
            // The group's verdict may make it an episode.
            signs |= WeakEpisode;
            addEpisode(e);
        }
        if (maybeYear(name) && hasYear(name)) signs |= Year;
        if ((e.bits & HasLogo) && text::containsIgnoringAsciiCase(e.logo, tmdbHost)) signs |= TmdbPoster;
        if (auto ext = M3UParser::extOf(e.url)) {
            if (among(videoExtensions, *ext)) {
                signs |= VideoExt;
            } else if (among(liveExtensions, *ext)) {
                signs |= LiveExt;
            }
        }
        // Reads a bit that emit has set, so the guide id must be handled before bareSigns is
        // called.
        if (e.bits & HasEpg) signs |= GuideId;
        e.signs = signs;
    }

    ScanPart& part_;
    // True from an "#EXTINF" line until the next line that is neither blank nor begins with "#".
    bool extinfPending_ = false;
    std::string_view name_;
    std::array<std::optional<std::string_view>, SlotCount> slots_{};
    std::optional<std::string_view> extgrp_;
    // The shortcut of groupOf: the last raw group text and its index, -1 until there is one.
    std::string_view lastRaw_;
    int32_t lastGroup_ = -1;
};

} // namespace

// Removes control characters, turns no-break spaces into blanks, trims, and joins each run of
// white space into one blank: "  News   HD " becomes "News HD". A title of white space alone
// becomes empty.
std::string cleanedGroup(std::string_view given) {
    // A group title is a name the group column shows: its control characters go first.
    std::string stripped;
    std::string_view raw = given;
    // Copies only when there is something to remove. stripped is declared outside this block
    // because raw refers to it until the loop below is done.
    if (text::hasControls(given)) {
        stripped = text::withoutControls(given);
        raw = stripped;
    }
    std::string spaced;
    spaced.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        // The bytes C2 A0 are the UTF-8 form of the no-break space.
        if (raw[i] == '\xC2' && i + 1 < raw.size() && raw[i + 1] == '\xA0') {
            spaced += ' ';
            ++i;
        } else {
            spaced += raw[i];
        }
    }
    // Trimming comes before the joining, so no blank is left at either end.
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
    return cleaned;
}

// first tells that the piece opens the text. Only there is a byte order mark removed, before the
// line is hashed and tested for the header. Room is reserved for one entry per 200 bytes, a fifth
// more than the average calls for.
ScanPart scanPiece(std::string_view piece, bool first) {
    ScanPart part;
    // Generated and real playlists run at about 240 bytes per entry.
    part.entries.reserve(piece.size() / 200 + 1);
    LineScan scan(part);
    forEachLine(piece, [&](std::string_view line) {
        if (first) {
            first = false;
            if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
        }
        scan.line(line);
    });
    return part;
}

} // namespace ondrel::m3u
