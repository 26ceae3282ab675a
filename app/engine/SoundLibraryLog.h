#pragma once

namespace ondrel {

// The sound library (libasound) writes its own complaints to standard error, one per probe and
// try, thousands a minute on a machine without a sound device, some glued into trace lines.
// Once per process this loads it, when it is there, and gives it a handler that drops them;
// the player's audio plugin then shares that instance. Does nothing without the library.
void quietSoundLibrary();

} // namespace ondrel
