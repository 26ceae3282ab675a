#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace ondrel {

// How many threads work in parallel may use: the CPUs of the calling thread's CPU set, fewer
// when the process's cgroup allows less CPU time, at least one. Where the set cannot be read,
// the machine's thread count.
size_t usableCpus();

// The whole CPUs (rounded up) a cgroup v2 "cpu.max" text grants: "max 100000" none (no limit),
// "150000 100000" two.
std::optional<size_t> cpusOfQuota(std::string_view cpuMax);

} // namespace ondrel
