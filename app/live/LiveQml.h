#pragma once

namespace ondrel {

// The overlay's own types in "Ondrel.Live": OverlayPanel and PlayerTracks. Once per process.
void registerLiveQmlTypes();

} // namespace ondrel
