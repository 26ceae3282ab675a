/*
 * Hands the film and series name columns to the shared norm refresh, with a callback that drops a
 * table's sync state.
 */
#include "core/catalog/CatalogNormVersion.h"

#include "core/catalog/NormVersion.h"
#include "core/lists/naming/SearchNorm.h"

#include <array>
#include <string>

namespace ondrel::CatalogNormVersion {

int64_t ensure(db::Database& database) {
    static constexpr std::array<NormVersion::NormColumn, 2> columns = {{
        {"vod", "name", "nameNorm"},
        {"series", "name", "nameNorm"},
    }};
    return NormVersion::refresh(database, columns, SearchNorm::normVer,
                                [](db::Connection& c, std::string_view table) {
                                    // The table name doubles as the section's kind; no playlist is
                                    // named, so the state goes for all of them.
                                    c.run("DELETE FROM sync_state WHERE kind = ?", std::string(table));
                                });
}

} // namespace ondrel::CatalogNormVersion
