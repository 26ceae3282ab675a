/*
 * Turns the stored zone identifier into ICU's process-wide default zone. Nothing here watches the
 * preference, so apply has to run again after a change for it to take effect.
 */
#include "core/settings/AppClock.h"

#include "core/prefs/Preferences.h"

#include <memory>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace ondrel {

const std::vector<std::string>& AppClock::zones() {
    static const std::vector<std::string> kZones{
        "", "Europe/Vienna", "Europe/Istanbul", "Europe/Berlin", "Europe/London", "UTC",
    };
    return kZones;
}

void AppClock::apply(const Preferences& prefs) {
    if (const auto id = prefs.text(kKey); id && !id->empty()) {
        std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(*id)));
        // An identifier ICU does not know comes back as the "Etc/Unknown" zone.
        if (zone && *zone != icu::TimeZone::getUnknown()) {
            // ICU owns the default zone from here on; without the release the pointer would delete
            // it a second time.
            icu::TimeZone::adoptDefault(zone.release());
            return;
        }
    }
    icu::TimeZone::adoptDefault(icu::TimeZone::detectHostTimeZone());
}

} // namespace ondrel
