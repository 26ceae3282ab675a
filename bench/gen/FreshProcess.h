#pragma once

#include <functional>
#include <optional>
#include <string>

// Peak resident memory of one case run alone in a fresh process of the benchmark program. A
// child forked from the benchmark process starts with all that the parent grew; this one
// starts from exec, so only what the case itself takes counts.
namespace ondrel::bench::fresh {

using Work = std::function<void(const std::string& argument)>;

// Names a case that a fresh process can run; called at static initialization.
bool define(const std::string& name, Work work);

// Runs the named case with the argument in a fresh process of this program and answers its
// peak resident memory in MB. Throws when the case fails there.
double peakMb(const std::string& name, const std::string& argument);

// In a process started by peakMb: runs its case and answers the exit code; nothing in any
// other process. Called by main before the benchmarks.
std::optional<int> runIfAsked();

} // namespace ondrel::bench::fresh
