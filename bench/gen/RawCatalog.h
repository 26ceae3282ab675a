#pragma once

#include "core/records/Channel.h"
#include "core/records/VodSeries.h"

#include <filesystem>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace ondrel::bench {

// The outside reference of the sync benchmarks: the same rows written into an existing
// catalog file through the bare SQLite C API, one prepared statement per table.
class RawCatalog {
public:
    explicit RawCatalog(const std::filesystem::path& file);
    ~RawCatalog();
    RawCatalog(const RawCatalog&) = delete;
    RawCatalog& operator=(const RawCatalog&) = delete;

    void begin();
    void commit();
    void insert(const Channel& channel);
    void insert(const Vod& film);
    void insert(const Series& series);
    void insertSeasons(const std::string& seriesId, const std::optional<std::string>& seasonsJson);

private:
    sqlite3_stmt* prepare(const char* sql);
    void run(sqlite3_stmt* statement);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* channel_ = nullptr;
    sqlite3_stmt* film_ = nullptr;
    sqlite3_stmt* series_ = nullptr;
    sqlite3_stmt* seasons_ = nullptr;
};

} // namespace ondrel::bench
