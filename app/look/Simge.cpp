/*
 * Looks icons up in one cache, built on first use and then reused.
 */
#include "app/look/Simge.h"

namespace ondrel {

IconCache& Simge::cache() {
    static IconCache icons{QString::fromLatin1(kFolder)};
    return icons;
}

std::shared_ptr<const TemplateIcon> Simge::ns(std::string_view key) {
    return cache().find(key);
}

} // namespace ondrel
