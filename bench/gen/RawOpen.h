#pragma once

#include "core/catalog/CatalogStore.h"
#include "core/guide/EpgStore.h"

#include <sqlite3.h>
#include <string>

namespace ondrel::bench {

// References open SQLite as the program's connections do: each used by one thread at a time,
// so without SQLite's own mutex.
inline constexpr int kRawReadOnly = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
inline constexpr int kRawReadWrite = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;

// Gives a raw connection the page cache of the program's readers of its file.
inline void useReaderCache(sqlite3* db, int cacheKiB) {
    const std::string pragma = "PRAGMA cache_size=-" + std::to_string(cacheKiB);
    sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr);
}
inline void useCatalogReaderCache(sqlite3* db) {
    useReaderCache(db, CatalogStore::kReaderCacheKiB);
}
inline void useGuideReaderCache(sqlite3* db) {
    useReaderCache(db, EpgStore::readerCacheKiB);
}

} // namespace ondrel::bench
