#pragma once

namespace ondrel {

// The films and series tabs' types in "Ondrel.Vod", made by the holders only. Once per process.
void registerVodQmlTypes();

} // namespace ondrel
