/*
 * Opens the catalog database and makes it ready before the constructor returns: the folder is
 * checked, the pool opened, the schema migrated and the name norms refreshed, in that order. A
 * failure that throws on the way leaves no store behind.
 */
#include "core/catalog/CatalogStore.h"

#include "core/base/Clock.h"
#include "core/catalog/CatalogNormVersion.h"
#include "core/catalog/CatalogSchema.h"
#include "core/catalog/CatalogTables.h"

#include <atomic>
#include <sqlite3.h>

namespace ondrel {

CatalogStore::CatalogStore(const std::filesystem::path& dataFolder)
    : CatalogStore(dataFolder, Clock::system()) {}

namespace {
// Atomic, so stores opened on different threads get different numbers; the increment comes first,
// so the first store gets 1 and 0 is not handed out.
std::atomic<uint64_t> storeSerials{0};
} // namespace

CatalogStore::CatalogStore(const std::filesystem::path& dataFolder, const Clock& clock)
    : clock_(clock)
    , serial_(++storeSerials) {
    // The caller creates the folder; opening never creates one.
    std::error_code error;
    // With the error code overload a failed check returns false instead of throwing a filesystem
    // error, so it also ends in the DbError below.
    if (!std::filesystem::is_directory(dataFolder, error))
        throw db::DbError(SQLITE_CANTOPEN, "unable to open database file");
    pool_ = std::make_unique<db::Database>(dataFolder / kFileName,
                                           db::DatabaseOptions{.readers = 5,
                                                               .busyTimeoutMs = 3000,
                                                               .readerCacheKiB = kReaderCacheKiB,
                                                               .checkpointInBackground = true,
                                                               .watchedTables = {"channel", "vod", "series"},
                                                               .rowsKeptOf = {"channel"},
                                                               .changedRowsKept = kChangedRowsKept});
    pool_->migrate(migrator());
    // Has to follow the migrations, which create the norm columns and sync_state.
    CatalogNormVersion::ensure(*pool_);
}

const std::vector<db::Migration>& CatalogStore::migrator() {
    return CatalogSchema::migrations();
}

int64_t CatalogStore::nowMs() const {
    return clock_.wallMs();
}

int64_t CatalogStore::count(const std::string& table, int64_t playlistId) {
    // A table name cannot be bound as a parameter, so the name joined into the SQL is the one this
    // lookup returns, not the caller's text.
    const std::string& name = catalog_tables::sectionTable(table);
    return pool_->read([&](db::Connection& c) {
        return c.scalarInt("SELECT COUNT(*) FROM `" + name + "` WHERE playlistId = ?", playlistId)
            .value_or(0);
    });
}

} // namespace ondrel
