/*
 * Asks the kernel for the bytes still missing, continuing where the last call stopped, until the
 * buffer is full.
 */
#include "core/base/SecureRandom.h"

#include <cerrno>
#include <sys/random.h>

namespace ondrel {

bool fillSecureRandom(void* buffer, size_t size) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    size_t filled = 0;
    // A size of 0 skips the loop and succeeds.
    while (filled < size) {
        const ssize_t got = ::getrandom(bytes + filled, size - filled, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        filled += static_cast<size_t>(got);
    }
    return true;
}

} // namespace ondrel
