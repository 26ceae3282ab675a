#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ondrel {

class PreferenceLink;
class Preferences;

// The small key-value store behind the per-network records (privacy, speed history, idle
// round trips).
class SpeedKv {
public:
    virtual ~SpeedKv() = default;
    virtual std::optional<std::string> getString(std::string_view key) = 0;
    // None removes the key.
    virtual void setString(std::string_view key, std::optional<std::string> value) = 0;
    // False when absent.
    virtual bool getBool(std::string_view key) = 0;
    virtual void setBool(std::string_view key, bool value) = 0;
    // Every stored key beginning with the prefix, in no particular order.
    virtual std::vector<std::string> keys(std::string_view prefix) = 0;
    virtual void remove(std::string_view key) = 0;
};

// Over the user's preferences: directly, when they outlive it, or through a link that is closed
// before they go.
class SpeedDefaultsKv final : public SpeedKv {
public:
    explicit SpeedDefaultsKv(Preferences& preferences);
    explicit SpeedDefaultsKv(std::shared_ptr<PreferenceLink> link);
    std::optional<std::string> getString(std::string_view key) override;
    void setString(std::string_view key, std::optional<std::string> value) override;
    bool getBool(std::string_view key) override;
    void setBool(std::string_view key, bool value) override;
    std::vector<std::string> keys(std::string_view prefix) override;
    void remove(std::string_view key) override;

private:
    const std::shared_ptr<PreferenceLink> link_;
};

// In memory: a text reads only as a text, a flag only as a flag.
class SpeedMemoryKv final : public SpeedKv {
public:
    std::optional<std::string> getString(std::string_view key) override;
    void setString(std::string_view key, std::optional<std::string> value) override;
    bool getBool(std::string_view key) override;
    void setBool(std::string_view key, bool value) override;
    std::vector<std::string> keys(std::string_view prefix) override;
    void remove(std::string_view key) override;

private:
    std::mutex lock_;
    std::map<std::string, std::variant<std::string, bool>, std::less<>> m_;
};

} // namespace ondrel
