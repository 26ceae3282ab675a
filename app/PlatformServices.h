#pragma once

namespace ondrel {

class Preferences;

// The process-wide services the core expects the program to set up before its first use:
// the temporary-folder sweep, the network path monitor with its metered answer, and the
// stored idle round trips and speed history.
void installPlatformServices(Preferences& preferences);

} // namespace ondrel
