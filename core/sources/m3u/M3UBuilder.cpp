/*
 * Turns the entries scanned from the pieces of a playlist into catalog rows. Each entry has its
 * group mapped to a shared id and goes by its kind to the live, film or episode path; entries
 * without a kind go to the heuristics or become live channels. Pieces must be taken in text order,
 * because group forms, ranks, repeated ids and the carried duration all depend on what came
 * earlier. finish then runs once, before build: it types the waiting entries, numbers the live
 * rows, joins the per-piece totals and compacts last.
 */
#include "core/sources/m3u/M3UBuilder.h"

#include "core/sources/m3u/M3UInfoSeparators.h"

#include <algorithm>

namespace ondrel::m3u {

namespace {

constexpr size_t prefetchDistance = 8;

} // namespace

Builder::Builder(std::string_view text, int64_t playlistId, bool heuristics, size_t pieces,
                 size_t expectedEntries)
    : text_(text)
    , pl_(playlistId)
    , heuristics_(heuristics)
    , parts_(pieces)
    , pieceGroups_(pieces) {
    live_.reserve(expectedEntries / 2);
    vod_.reserve(expectedEntries / 4);
    seenLive_.plain.reserve(expectedEntries / 2);
    seenVod_.plain.reserve(expectedEntries / 4);
}

void Builder::takePiece(size_t p) {
    const ScanPart& part = parts_[p];
    pieceGroups_[p].assign(part.groups.size(), unmapped);
    const size_t n = part.entries.size();
    for (size_t i = 0; i < n; ++i) {
        // The tables are too large for the cache: ask for the slots a few entries ahead.
        if (i + prefetchDistance < n) prefetch(part.entries[i + prefetchDistance], part);
        const Entry& entry = part.entries[i];
        // An entry without an "#EXTINF" line of its own in its piece sees the duration of
        // the last one before it, wherever that stood.
        const bool positive = (entry.bits & OwnDuration) ? (entry.bits & LongDuration) != 0 : longDuration_;
        take(entry, p, positive);
    }
    // Updated only after the loop, so the entries above saw the value carried in from earlier
    // pieces. A piece without such a line passes that value on unchanged.
    if (part.extinfSeen) longDuration_ = part.lastDuration > 0;
}

void Builder::finish(size_t threads) {
    resolvePending(threads);
    separators();

    // The fingerprint: the pieces' accumulators joined as one fold over all lines.
    uint32_t fp = 0;
    uint32_t lines = 0;
    for (const ScanPart& part : parts_) {
        // What came before must be multiplied by 31 to the power of this piece's line count, found
        // by repeated squaring. For 5 lines (binary 101) power takes 31, skips 31^2 and takes
        // 31^4, giving 31^5. Unsigned wrap-around keeps the result independent of where the text
        // was cut.
        uint32_t power = 1;
        for (uint32_t base = 31, k = static_cast<uint32_t>(part.hashedLines & 0xFFFFFFFFu); k; k >>= 1) {
            if (k & 1) power *= base;
            base *= base;
        }
        fp = fp * power + part.fp;
        lines += static_cast<uint32_t>(part.hashedLines);
    }
    uint32_t acc = (fp * 31 + lines) * 31 + static_cast<uint32_t>(M3UParser::parserVersion);
    // Going through int32_t keeps the sign: an accumulator of 0xFFFFFFFF is stored as -1, not
    // 4294967295.
    fingerprint_ = static_cast<int64_t>(static_cast<int32_t>(acc));

    bool header = false, extinfUrl = false, marker = false, headerSeen = false;
    int64_t nonEmpty = 0, schemeLines = 0;
    for (const ScanPart& part : parts_) {
        // The first piece in text order that has headerSeen set decides; later ones cannot change
        // it.
        if (!headerSeen && part.headerSeen) {
            headerSeen = true;
            header = part.header;
        }
        extinfUrl |= part.extinfUrl;
        marker |= part.marker;
        nonEmpty += part.nonEmpty;
        schemeLines += part.schemeLines;
        unplayable_ += part.unplayable;
    }
    // Without a header or extinfUrl, at least nine tenths of the non-empty lines must be scheme
    // lines: 18 of 20 pass, 17 do not. A marker rules out only this last way.
    valid_ = header || extinfUrl || (nonEmpty > 0 && 10 * schemeLines >= 9 * nonEmpty && !marker);
    // Has to come last, since separators() still reads each row's entry and the loops above read
    // the pieces.
    compact();
}

int64_t Builder::total() const {
    // Dropped rows stay in live_, so its size would count too many. Series count once each, not
    // per episode.
    const auto kept = std::count_if(live_.begin(), live_.end(), [](const Row& row) { return !row.dropped; });
    return static_cast<int64_t>(kept) + static_cast<int64_t>(vod_.size() + seriesOrder_.size());
}

M3UCatalog Builder::build(size_t threads) {
    M3UCatalog catalog = output(threads);
    catalog.fp = fingerprint_;
    catalog.valid = valid_;
    catalog.typing = typing_;
    catalog.unplayable = unplayable_;
    return catalog;
}

void Builder::prefetch(const Entry& entry, const ScanPart& part) const {
    if (entry.episode >= 0) episodeIds_.prefetch(part.episodes[static_cast<size_t>(entry.episode)].address);
    switch (entry.kind) {
    case 0:
        seenLive_.plain.prefetch(entry.hash);
        break;
    case 1:
        seenVod_.plain.prefetch(entry.hash);
        break;
    case 2:
        break;
    default:
        // With heuristics on, the kind is not settled yet, so there is no telling which table will
        // be asked.
        if (!heuristics_) seenLive_.plain.prefetch(entry.hash);
        break;
    }
}

void Builder::take(const Entry& entry, size_t p, bool longDuration) {
    ScanPart& part = parts_[p];
    GroupId group = groupOf(entry, p);
    M3UCatchup::Info* catchup =
        entry.catchup >= 0 ? &part.catchups[static_cast<size_t>(entry.catchup)] : nullptr;
    const EpisodeFacts* facts =
        entry.episode >= 0 ? &part.episodes[static_cast<size_t>(entry.episode)] : nullptr;
    switch (entry.kind) {
    case 0:
        addLive(entry, group, catchup);
        break;
    case 1:
        addFilm(entry, group);
        break;
    case 2:
        // facts is dereferenced unchecked: an entry of kind 2 must carry an episode index.
        episode(entry, group, *facts);
        break;
    default:
        ++typing_.bare;
        if (heuristics_) {
            bareItem(entry, group, catchup, facts, longDuration);
        } else {
            ++typing_.bareLive;
            addLive(entry, group, catchup);
        }
        break;
    }
}

GroupId Builder::groupOf(const Entry& entry, size_t p) {
    if (entry.group < 0) return noGroup;
    GroupId& mapped = pieceGroups_[p][static_cast<size_t>(entry.group)];
    if (mapped != unmapped) return mapped;
    const PieceGroup& group = parts_[p].groups[static_cast<size_t>(entry.group)];
    // Stored before the test so that a group that cleans to nothing is remembered too and not
    // examined again.
    mapped = noGroup;
    if (!group.cleaned.empty()) {
        // Met in text order, so the first form of a group is the one that stays.
        auto [form, fresh] = canon_.try_emplace(group.folded, static_cast<GroupId>(groups_.size()));
        // The id was taken from groups_.size() before the push, so it is the index the form gets
        // here. Addresses of unordered_map keys survive rehashing, which lets groupFolded_ keep
        // them.
        if (fresh) {
            groups_.push_back(group.cleaned);
            groupFolded_.push_back(&form->first);
        }
        mapped = form->second;
    }
    return mapped;
}

int64_t Builder::rank(Ranks& ranks, GroupId group) {
    // Shifted by one so that noGroup (-1) has slot 0 and a rank of its own.
    const auto slot = static_cast<size_t>(group + 1);
    if (slot >= ranks.byGroup.size()) ranks.byGroup.resize(std::max(slot + 1, groups_.size() + 1), -1);
    int64_t& value = ranks.byGroup[slot];
    // Ranks follow first sight: groups met as 4, 1, 4 get 0, 1, 0.
    if (value < 0) value = ranks.next++;
    return value;
}

// For prefix "7:" and address u, the first entry, in News, takes "7:u"; the same address in Sport
// takes "7:u#Sport"; a further one in either group is refused. After true the caller must append
// its row at once, because the index already stores rows.size() as its position.
bool Builder::claimId(std::string_view prefix, const Entry& entry, GroupId group, Seen& seen,
                      const std::vector<Row>& rows, int32_t& suffixed) {
    suffixed = -1;
    const std::string_view url = entry.url;
    auto plainId = [&] {
        std::string id;
        id.reserve(prefix.size() + url.size());
        id.append(prefix).append(url);
        return id;
    };
    // Claim the plain id in one look-up; an address holding "#" may instead repeat an
    // earlier suffixed id, and then the free slot stays empty.
    auto addressOf = [&](size_t row) { return std::pair(rows[row].entry->url, rows[row].entry->hash); };
    size_t free = 0;
    const size_t owner = seen.plain.find(url, entry.hash, addressOf, free);
    if (owner == AddressIndex::npos && (!(entry.bits & HashInUrl) || !seen.suffixed.contains(plainId()))) {
        seen.plain.insert(free, entry.hash, static_cast<uint32_t>(rows.size()), addressOf);
        return true;
    }
    // The row that took the plain id also holds "<id>#<its group>": a repeat in the same
    // group is dropped rather than kept under the suffix.
    if (owner != AddressIndex::npos && rows[owner].group == group) return false;
    std::string id = plainId();
    id += '#';
    if (group != noGroup) id += *groupText(group);
    // The suffixed id may equal the plain id of an address that itself contains "#". The plain
    // table is keyed by address, so the prefix is cut off before asking it.
    const std::string_view address = std::string_view(id).substr(prefix.size());
    if (seen.suffixed.contains(id) ||
        seen.plain.find(address, AddressHash{}(address), addressOf, free) != AddressIndex::npos)
        return false;
    suffixed = static_cast<int32_t>(suffixedIds_.size());
    // The set holds only a view; the deque never moves its strings as it grows at the end, so the
    // view stays valid.
    seen.suffixed.insert(suffixedIds_.emplace_back(std::move(id)));
    return true;
}

void Builder::addLive(const Entry& entry, GroupId group, M3UCatchup::Info* catchup) {
    int32_t suffixed = -1;
    // Leaving before rank() means a refused repeat gives its group no place in the order.
    if (!claimId(livePrefix_, entry, group, seenLive_, live_, suffixed)) return;
    Row& row = live_.emplace_back();
    row.entry = &entry;
    row.catchup = catchup;
    row.group = group;
    row.suffixed = suffixed;
    row.rank = rank(rankLive_, group);
}

void Builder::addFilm(const Entry& entry, GroupId group) {
    int32_t suffixed = -1;
    if (!claimId(vodPrefix_, entry, group, seenVod_, vod_, suffixed)) return;
    Row& row = vod_.emplace_back();
    row.entry = &entry;
    row.group = group;
    row.suffixed = suffixed;
    row.rank = rank(rankVod_, group);
}

void Builder::separators() {
    // Rows are numbered in the order they were taken, so that order is the number order.
    // Groups are small numbers: a flag per group in place of a tree.
    struct GroupFlags {
        std::vector<char> held;
        void insert(GroupId group) {
            const auto slot = static_cast<size_t>(group + 1);
            if (slot >= held.size()) held.resize(slot + 1, 0);
            held[slot] = 1;
        }
        size_t count(GroupId group) const {
            const auto slot = static_cast<size_t>(group + 1);
            return slot < held.size() ? held[slot] : 0;
        }
    };
    InfoSeparatorPass<GroupId, GroupFlags> pass;
    for (Row& row : live_) {
        std::optional<int64_t> num =
            pass.next((row.entry->bits & DecorationName) != 0, row.group, row.separator);
        // No number means the row is dropped; it is only marked, and stays in live_.
        if (num)
            row.num = *num;
        else
            row.dropped = true;
    }
}

} // namespace ondrel::m3u
