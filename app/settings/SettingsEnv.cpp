/*
 * Holds the settings environment shared by the process, made on first use.
 */
#include "app/settings/SettingsEnv.h"

namespace ondrel {

SettingsEnv& SettingsEnv::process() {
    static SettingsEnv env;
    return env;
}

} // namespace ondrel
