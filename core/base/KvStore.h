#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

// A small store of texts by key, for marks and caches that must survive restarts.
class KvStore {
public:
    virtual ~KvStore() = default;
    virtual std::optional<std::string> getString(std::string_view key) = 0;
    // Stores or replaces.
    virtual void putString(std::string_view key, std::string value) = 0;
    // A number that moves whenever any stored text may have changed, so a reader can keep what
    // it parsed; none when the store cannot tell, and the reader compares the text instead.
    virtual std::optional<uint64_t> revision() { return std::nullopt; }
};

// In memory.
class MemoryKv final : public KvStore {
public:
    std::optional<std::string> getString(std::string_view key) override;
    void putString(std::string_view key, std::string value) override;
    std::optional<uint64_t> revision() override;

private:
    std::mutex lock_;
    std::map<std::string, std::string, std::less<>> m_;
    uint64_t revision_ = 0;
};

} // namespace ondrel
