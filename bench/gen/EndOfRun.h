#pragma once

#include <functional>

// Work that must end with the benchmarks rather than with the process: what is handed here
// runs after the last benchmark, before the program's static clean-up, newest first.
namespace ondrel::bench {

void atEndOfRun(std::function<void()> work);
// Called by main once the benchmarks have run.
void endRun();

} // namespace ondrel::bench
