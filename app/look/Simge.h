#pragma once

#include "app/look/IconCache.h"

#include <memory>
#include <string_view>

namespace ondrel {

// The program's icons: the template drawings "simgeler/<name>.svg" among its resources, by
// icon key, cached for the whole run.
struct Simge {
    static constexpr const char* kFolder = ":/simgeler";

    // None when the key has no icon file.
    static std::shared_ptr<const TemplateIcon> ns(std::string_view key);
    static IconCache& cache();
};

} // namespace ondrel
