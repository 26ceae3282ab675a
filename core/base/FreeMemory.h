#pragma once

namespace ondrel {

// Hands the heap's free memory back to the system. After a large piece of work frees far
// more than what follows will reuse, the process would otherwise keep it resident.
void returnFreeMemory() noexcept;

// Caps the heap's arenas at a few, before the first threads start. By default every thread
// that allocates at the same time as another gets an arena of its own, up to eight per CPU;
// what a worker frees stays resident in its arena, so a sync spread over many threads keeps
// the peaks of all of them at once.
void limitHeapArenas() noexcept;

} // namespace ondrel
