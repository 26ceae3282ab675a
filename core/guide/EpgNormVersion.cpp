#include "guide/EpgNormVersion.h"

#include "catalog/NormVersion.h"
#include "lists/naming/SearchNorm.h"

#include <array>

namespace ondrel::EpgNormVersion {

int64_t ensure(db::Database& database) {
    static constexpr std::array<NormVersion::NormColumn, 1> columns = {{{"epg_event", "title", "titleNorm"}}};
    return NormVersion::refresh(database, columns, SearchNorm::normVer);
}

} // namespace ondrel::EpgNormVersion
