#pragma once

#include "core/catalog/CatalogStore.h"

#include <sqlite3.h>
#include <string>

namespace ondrel::bench {

// References open SQLite as the program's connections do: each used by one thread at a time,
// so without SQLite's own mutex.
inline constexpr int kRawReadOnly = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
inline constexpr int kRawReadWrite = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;

// Gives a raw connection to the catalog file the page cache of the catalog's readers.
inline void useCatalogReaderCache(sqlite3* db) {
    const std::string pragma = "PRAGMA cache_size=-" + std::to_string(CatalogStore::kReaderCacheKiB);
    sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr);
}

} // namespace ondrel::bench
