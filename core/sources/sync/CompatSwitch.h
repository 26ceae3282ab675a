#pragma once

// The process-wide switch to the older code paths, read once from ONDREL_ESKI_YOL.
namespace ondrel::CompatSwitch {

// True exactly when ONDREL_ESKI_YOL is "1"; fixed for the life of the process.
bool legacy();

} // namespace ondrel::CompatSwitch
