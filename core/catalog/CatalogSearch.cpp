#include "core/catalog/CatalogSchema.h"
#include "core/catalog/CatalogStore.h"
#include "core/lists/index/LI.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace ondrel {

namespace {

// The statement pieces of the catalog search, in one place. Only the table name and these
// constants are ever joined; every value is bound.
constexpr const char* kItemColumns =
    "id, playlistId, name, category, poster, rating, year, plot, genre, added, adult";
constexpr const char* kFilmColumn = ", streamUrl";
constexpr const char* kRepresentativeOpen =
    " x WHERE x.rowid IN (SELECT r FROM (SELECT rowid AS r, MAX(added * 1000000 - num) AS m FROM ";
constexpr const char* kMatch = " WHERE playlistId = ? AND nameNorm LIKE ?";
constexpr const char* kInCategory = " AND category = ?";
constexpr const char* kCardGroup = " GROUP BY CASE WHEN cardKey = '' THEN '~' || nameNorm ELSE cardKey END";
constexpr const char* kNewestFirst = ") WHERE m IS NOT NULL) ORDER BY added DESC, num LIMIT 600";
// The faster form, in two statements of one read. The first tests the names in the search
// index alone and gives each match's card, added time and number; the cards are formed and
// their newest 600 chosen here; the second reads those rows only, in the same final order.
constexpr const char* kMatchesOpen = "SELECT rowid AS r, cardKey, nameNorm, added, num FROM ";
constexpr const char* kRowsByRowid =
    " WHERE rowid IN (SELECT value FROM json_each(?)) ORDER BY added DESC, num LIMIT 600";
constexpr size_t kRowCap = 600;
// Newest first, the walk's order: the first match of each card is its chosen copy, and the
// first 600 cards met are the newest 600.
constexpr const char* kNewestFirstOrder = " ORDER BY -added, num";
constexpr const char* kArchiveChannels =
    "SELECT * FROM channel WHERE playlistId = ? AND isSeparator = 0 AND archiveSid IS NOT NULL AND "
    "epgChannelId IS NOT NULL ORDER BY num";

bool hiddenOrAdult(const std::optional<std::string>& group, bool adult, const std::set<std::string>& hidden) {
    return adult || LI::adultGrp(group) || (group && hidden.count(*group) > 0);
}

} // namespace

std::string CatalogStore::searchCatalogStatement(CatalogKind kind, bool withCategory) {
    std::string sql = std::string("SELECT ") + kItemColumns;
    if (kind == CatalogKind::vod) sql += kFilmColumn;
    sql += std::string(" FROM ") + table(kind) + kRepresentativeOpen + table(kind) + kMatch;
    if (withCategory) sql += kInCategory;
    return sql + kCardGroup + kNewestFirst;
}

namespace {

// One match of the first statement.
struct Match {
    int64_t rowid;
    int64_t added;
    int64_t num;
    long double rank; // added * 1,000,000 - num, as the plain statement ranks copies
};

std::string matchesStatement(CatalogKind kind, bool withCategory) {
    std::string sql = std::string(kMatchesOpen) + table(kind) + kMatch;
    return withCategory ? sql + kInCategory : sql;
}

std::string newestMatchesStatement(CatalogKind kind) {
    const std::string t = table(kind);
    return kMatchesOpen + t + " INDEXED BY index_" + t + "_playlistId_newest_card" + kMatch +
           kNewestFirstOrder;
}

// Named, as the planner without statistics would rather scan a covering index.
std::string rankApartStatement(CatalogKind kind) {
    const std::string t = table(kind);
    return "SELECT 1 FROM " + t + " INDEXED BY index_" + t +
           "_playlistId_rank_apart WHERE playlistId = ? AND " + CatalogSchema::kRankApart + " LIMIT 1";
}

// The card of a match: its card key, or for rows without one its normal name marked apart.
std::string cardOf(const db::Row& row) {
    std::string card = row.text("cardKey");
    if (card.empty()) card.append("~").append(row.text("nameNorm"));
    return card;
}

// Walks the matches newest first and stops at the 600th card: with every number and added
// time in the range of kRankApart the first copy met of a card is the one of greatest rank,
// and the cards come in the final order. Nothing when a row lies outside that range.
std::optional<std::vector<int64_t>> newestCardsWalk(db::Connection& c, CatalogKind kind, int64_t playlistId,
                                                    const std::string& pattern) {
    if (c.scalarInt(rankApartStatement(kind), playlistId)) return std::nullopt;
    db::Statement& statement = c.prepare(newestMatchesStatement(kind));
    // A statement stopped before its end would keep its read snapshot.
    struct ResetOnExit {
        db::Statement& statement;
        ~ResetOnExit() { statement.reset(); }
    } guard{statement};
    statement.bindAll(playlistId, pattern);
    std::unordered_set<std::string> cards;
    std::vector<int64_t> rowids;
    while (rowids.size() < kRowCap && statement.step()) {
        const db::Row row = statement.row();
        if (cards.insert(cardOf(row)).second) rowids.push_back(row.int64("r"));
    }
    return rowids;
}

std::string rowsStatement(CatalogKind kind) {
    std::string sql = std::string("SELECT ") + kItemColumns;
    if (kind == CatalogKind::vod) sql += kFilmColumn;
    return sql + " FROM " + table(kind) + kRowsByRowid;
}

// Of each card the copy of the greatest rank, the first met among equals as the aggregate
// keeps it; then the newest 600 cards, as the plain statement orders them.
std::vector<int64_t> newestCards(const std::vector<std::pair<std::string, Match>>& matches) {
    std::unordered_map<std::string_view, Match> best;
    best.reserve(matches.size());
    for (const auto& [card, match] : matches) {
        const auto [it, fresh] = best.emplace(card, match);
        if (!fresh && match.rank > it->second.rank) it->second = match;
    }
    std::vector<Match> cards;
    cards.reserve(best.size());
    for (const auto& entry : best)
        cards.push_back(entry.second);
    const auto newer = [](const Match& a, const Match& b) {
        return a.added != b.added ? a.added > b.added : a.num < b.num;
    };
    const size_t kept = std::min(cards.size(), kRowCap);
    std::partial_sort(cards.begin(), cards.begin() + static_cast<std::ptrdiff_t>(kept), cards.end(), newer);
    std::vector<int64_t> rowids;
    rowids.reserve(kept);
    for (size_t i = 0; i < kept; ++i)
        rowids.push_back(cards[i].rowid);
    return rowids;
}

} // namespace

std::vector<CatalogItem> CatalogStore::searchCatalog(CatalogKind kind, int64_t playlistId,
                                                     const std::string& q,
                                                     const std::set<std::string>& hiddenCats,
                                                     const std::optional<std::string>& category,
                                                     size_t limit) {
    // The query goes into the pattern unchanged: its "%" and "_" act as wildcards.
    const std::string pattern = "%" + q + "%";
    std::vector<CatalogItem> items = pool_->read([&](db::Connection& c) {
        std::optional<std::vector<int64_t>> cards;
        if (!category) cards = newestCardsWalk(c, kind, playlistId, pattern);
        std::vector<std::pair<std::string, Match>> matches;
        const auto match = [&](const db::Row& row) {
            std::string card = cardOf(row);
            const int64_t added = row.int64("added");
            const int64_t num = row.int64("num");
            matches.emplace_back(std::move(card), Match{row.int64("r"), added, num,
                                                        static_cast<long double>(added) * 1'000'000 -
                                                            static_cast<long double>(num)});
        };
        if (!cards) {
            const std::string sql = matchesStatement(kind, category.has_value());
            if (category)
                c.query(sql, match, playlistId, pattern, *category);
            else
                c.query(sql, match, playlistId, pattern);
            cards = newestCards(matches);
        }
        std::vector<CatalogItem> rows;
        if (cards->empty()) return rows;
        c.query(
            rowsStatement(kind), [&](const db::Row& row) { rows.push_back(CatalogItem::fromRow(row, kind)); },
            nlohmann::json(*cards).dump());
        return rows;
    });
    std::erase_if(
        items, [&](const CatalogItem& item) { return hiddenOrAdult(item.category, item.adult, hiddenCats); });
    if (items.size() > limit) items.resize(limit);
    return items;
}

std::map<std::string, std::vector<Channel>>
CatalogStore::archiveChannels(int64_t playlistId, const std::set<std::string>& hiddenGroups,
                              const std::set<std::string>& hiddenChannels) {
    const std::vector<Channel> channels = pool_->read([&](db::Connection& c) {
        std::vector<Channel> rows;
        c.query(
            kArchiveChannels, [&](const db::Row& row) { rows.push_back(Channel::fromRow(row)); }, playlistId);
        return rows;
    });
    std::map<std::string, std::vector<Channel>> byGuide;
    for (const Channel& channel : channels) {
        if (hiddenOrAdult(channel.grp, channel.adult, hiddenGroups) || hiddenChannels.count(channel.id) > 0)
            continue;
        byGuide[*channel.epgChannelId].push_back(channel);
    }
    return byGuide;
}

} // namespace ondrel
