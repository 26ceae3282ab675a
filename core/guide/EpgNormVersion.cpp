/*
 * Has NormVersion::refresh renew titleNorm from title in epg_event for SearchNorm's current
 * version, and passes its result on.
 */
#include "core/guide/EpgNormVersion.h"

#include "core/catalog/NormVersion.h"
#include "core/lists/naming/SearchNorm.h"

#include <array>

namespace ondrel::EpgNormVersion {

int64_t ensure(db::Database& database) {
    static constexpr std::array<NormVersion::NormColumn, 1> columns = {{{"epg_event", "title", "titleNorm"}}};
    return NormVersion::refresh(database, columns, SearchNorm::normVer);
}

} // namespace ondrel::EpgNormVersion
