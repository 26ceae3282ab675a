#pragma once

#include <cstddef>

namespace ondrel {

// Fills the buffer from the kernel's secure random source (getrandom), retrying short reads
// and interruptions. False when the source fails; the buffer is then not to be used.
bool fillSecureRandom(void* buffer, size_t size);

} // namespace ondrel
