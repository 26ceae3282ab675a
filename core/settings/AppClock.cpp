#include "core/settings/AppClock.h"

#include "core/prefs/Preferences.h"

#include <memory>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace ondrel {

void AppClock::apply(const Preferences& prefs) {
    if (const auto id = prefs.text(kKey); id && !id->empty()) {
        std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(*id)));
        // An identifier ICU does not know comes back as the "Etc/Unknown" zone.
        if (zone && *zone != icu::TimeZone::getUnknown()) {
            icu::TimeZone::adoptDefault(zone.release());
            return;
        }
    }
    icu::TimeZone::adoptDefault(icu::TimeZone::detectHostTimeZone());
}

} // namespace ondrel
