#include "core/base/Sha256Hex.h"

#include "core/base/Hex.h"
#include "core/base/Sha256.h"

#include <algorithm>
#include <stdexcept>

namespace ondrel {

std::string sha256Hex(std::string_view text, size_t bytes) {
    try {
        const auto digest = sha256(text);
        std::string out;
        for (size_t i = 0; i < std::min(bytes, digest.size()); ++i)
            appendHexByte(out, digest[i]);
        return out;
    } catch (const std::runtime_error&) {
        return {}; // only when memory runs out; nothing here is worth throwing for
    }
}

} // namespace ondrel
