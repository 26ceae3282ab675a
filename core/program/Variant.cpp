/*
 * Supplies the version text and the build variant's name, each with a substitute for when the
 * build gives none.
 */
#include "core/program/Variant.h"

#include "core/program/Version.h"

#ifndef ONDREL_VARIANT
#define ONDREL_VARIANT ""
#endif

namespace ondrel::Variant {

std::string version() {
    const char* text = ondrel::version();
    return text && *text ? text : "?";
}

std::string name() {
    const std::string variant = ONDREL_VARIANT;
    return variant.empty() ? "gelistirme" : variant;
}

} // namespace ondrel::Variant
