#include "core/catalog/CatalogStore.h"
#include "core/lists/index/LI.h"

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
// The representatives carry their own added time and number, so the 600 newest are chosen
// before any row is read; only those are then read and ordered again.
constexpr const char* kRepresentativeSortedOpen =
    " x WHERE x.rowid IN (SELECT r FROM (SELECT rowid AS r, added AS a, num AS n, MAX(added * 1000000 - num) "
    "AS m FROM ";
constexpr const char* kNewestRepresentatives =
    ") WHERE m IS NOT NULL ORDER BY a DESC, n LIMIT 600) ORDER BY added DESC, num LIMIT 600";
constexpr const char* kArchiveChannels =
    "SELECT * FROM channel WHERE playlistId = ? AND isSeparator = 0 AND archiveSid IS NOT NULL AND "
    "epgChannelId IS NOT NULL ORDER BY num";

bool hiddenOrAdult(const std::optional<std::string>& group, bool adult, const std::set<std::string>& hidden) {
    return adult || LI::adultGrp(group) || (group && hidden.count(*group) > 0);
}

} // namespace

namespace {

std::string statement(CatalogKind kind, bool withCategory, const char* open, const char* close) {
    std::string sql = std::string("SELECT ") + kItemColumns;
    if (kind == CatalogKind::vod) sql += kFilmColumn;
    sql += std::string(" FROM ") + table(kind) + open + table(kind) + kMatch;
    if (withCategory) sql += kInCategory;
    return sql + kCardGroup + close;
}

} // namespace

std::string CatalogStore::searchCatalogStatement(CatalogKind kind, bool withCategory) {
    return statement(kind, withCategory, kRepresentativeSortedOpen, kNewestRepresentatives);
}

std::string CatalogStore::searchCatalogPlainStatement(CatalogKind kind, bool withCategory) {
    return statement(kind, withCategory, kRepresentativeOpen, kNewestFirst);
}

std::vector<CatalogItem> CatalogStore::searchCatalog(CatalogKind kind, int64_t playlistId,
                                                     const std::string& q,
                                                     const std::set<std::string>& hiddenCats,
                                                     const std::optional<std::string>& category,
                                                     size_t limit) {
    // The query goes into the pattern unchanged: its "%" and "_" act as wildcards.
    const std::string pattern = "%" + q + "%";
    std::vector<CatalogItem> items = pool_->read([&](db::Connection& c) {
        std::vector<CatalogItem> rows;
        const std::string sql = searchCatalogStatement(kind, category.has_value());
        const auto add = [&](const db::Row& row) { rows.push_back(CatalogItem::fromRow(row, kind)); };
        if (category) {
            c.query(sql, add, playlistId, pattern, *category);
        } else {
            c.query(sql, add, playlistId, pattern);
        }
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
