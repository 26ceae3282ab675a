#pragma once

namespace ondrel {

// Registers the film and series views' helper types under "Ondrel.VodViews"; once per process.
void registerVodViewQmlTypes();

} // namespace ondrel
