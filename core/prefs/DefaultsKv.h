#pragma once

#include "core/base/KvStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

class Preferences;

// A text store over the user's preferences, which must outlive it. A key holding a number or
// a flag reads as absent.
class DefaultsKv final : public KvStore {
public:
    explicit DefaultsKv(Preferences& preferences)
        : preferences_(preferences) {}
    std::optional<std::string> getString(std::string_view key) override;
    void putString(std::string_view key, std::string value) override;
    std::optional<uint64_t> revision() override;

private:
    Preferences& preferences_;
};

} // namespace ondrel
