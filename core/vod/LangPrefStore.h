#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

class Preferences;

// Where the remembered audio and subtitle choices live.
class LangPrefStore {
public:
    virtual ~LangPrefStore() = default;

    virtual std::optional<std::string> string(std::string_view key) const = 0;
    virtual void set(std::string_view key, const std::string& value) = 0;
    virtual void remove(std::string_view key) = 0;
};

// The application's store: the user's preferences, so the choices outlive the run.
class PreferencesLangStore final : public LangPrefStore {
public:
    explicit PreferencesLangStore(Preferences& preferences)
        : preferences_(preferences) {}

    std::optional<std::string> string(std::string_view key) const override;
    void set(std::string_view key, const std::string& value) override;
    void remove(std::string_view key) override;

private:
    Preferences& preferences_;
};

// Kept in memory only.
class MemoryLangStore final : public LangPrefStore {
public:
    std::optional<std::string> string(std::string_view key) const override;
    void set(std::string_view key, const std::string& value) override;
    void remove(std::string_view key) override;

private:
    std::map<std::string, std::string, std::less<>> values_;
};

} // namespace ondrel
