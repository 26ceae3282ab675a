#pragma once

#include <cstdint>
#include <string_view>

namespace ondrel {

// 64-bit FNV-1a, fed one unit (a byte or a UTF-16 code unit) at a time. Content hashes and
// ids made with it are stored, so its constants never change.
class Fnv1a64 {
public:
    static constexpr uint64_t offsetBasis = 0xcbf29ce484222325ull;
    static constexpr uint64_t prime = 0x100000001b3ull;

    constexpr void add(uint64_t unit) { value_ = (value_ ^ unit) * prime; }
    constexpr void addBytes(std::string_view bytes) {
        for (unsigned char byte : bytes)
            add(byte);
    }
    constexpr uint64_t value() const { return value_; }

private:
    uint64_t value_ = offsetBasis;
};

} // namespace ondrel
