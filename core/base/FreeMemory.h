#pragma once

#include <cstddef>

namespace ondrel {

// Hands the heap's free memory back to the system. After a large piece of work frees far
// more than what follows will reuse, the process would otherwise keep it resident.
void returnFreeMemory() noexcept;

// Blocks of at least this size get pages of their own, which go back to the system when freed.
inline constexpr size_t heapMapThreshold = size_t{1} << 20;

// Sets up the heap before the first threads start:
// - caps its arenas at a few. By default every thread that allocates at the same time as
//   another gets an arena of its own, up to eight per CPU; what a worker frees stays resident
//   in its arena, so a sync spread over many threads keeps the peaks of all of them at once;
// - keeps blocks from heapMapThreshold up out of the arenas.
void configureHeap() noexcept;

} // namespace ondrel
