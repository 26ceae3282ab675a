#pragma once

namespace ondrel {

// Hands the heap's free memory back to the system. After a large piece of work frees far
// more than what follows will reuse, the process would otherwise keep it resident.
void returnFreeMemory() noexcept;

} // namespace ondrel
