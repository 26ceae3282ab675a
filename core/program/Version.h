#pragma once

namespace ondrel {

// The program's version text, as the user agent and the updater report it.
const char* version();

} // namespace ondrel
