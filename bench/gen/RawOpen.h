#pragma once

#include <sqlite3.h>

namespace ondrel::bench {

// References open SQLite as the program's connections do: each used by one thread at a time,
// so without SQLite's own mutex.
inline constexpr int kRawReadOnly = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
inline constexpr int kRawReadWrite = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;

} // namespace ondrel::bench
