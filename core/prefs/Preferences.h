#pragma once

#include "core/prefs/BackgroundWriter.h"
#include "core/prefs/DeferredSync.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ondrel {

// The user's preferences: flat keys holding integers, doubles, texts and flags.
// Typed reads behave like a desktop preference store: a missing key reads as 0, 0.0,
// false or absent, and a number stored as text (or a text holding a number) reads as
// that number where a number is asked for. Safe from any thread.
//
// Conversions of the typed reads, by stored type:
//   integer(): double -> truncated toward zero (clamped to the 64-bit range); flag -> 1/0;
//              text -> its leading integer after white space ("42", " -7", "3.9" -> 3,
//              "12abc" -> 12), 0 when it starts with none.
//   real():    integer -> as double; flag -> 1.0/0.0; text -> its leading decimal number, else 0.0.
//   flag():    number -> not zero; text -> true when, after white space, a sign and leading
//              zeros, it starts with Y, y, T, t or a digit 1-9 ("YES", "true", "1", "007").
//   text():    integer -> decimal; double -> shortest decimal that reads back the same ("0.5",
//              "2"); flag -> "1"/"0".
// Doubles that are not finite cannot be stored (std::invalid_argument).
class Preferences {
public:
    using Value = std::variant<int64_t, double, bool, std::string>;

    virtual ~Preferences() = default;

    int64_t integer(std::string_view key) const;
    double real(std::string_view key) const;
    bool flag(std::string_view key) const;
    std::optional<std::string> text(std::string_view key) const;
    std::optional<Value> value(std::string_view key) const;
    bool contains(std::string_view key) const;
    std::vector<std::string> keys() const;
    // Moves on every change of any key, so a reader may keep what it parsed until it moves.
    uint64_t revision() const;

    void set(std::string_view key, int64_t value);
    void set(std::string_view key, int value) { set(key, static_cast<int64_t>(value)); }
    void set(std::string_view key, double value);
    void set(std::string_view key, bool value);
    void set(std::string_view key, std::string value);
    // A null text removes the key.
    void set(std::string_view key, const char* value) {
        if (value) {
            set(key, std::string(value));
        } else {
            remove(key);
        }
    }
    void remove(std::string_view key);
    // Removes every key of the domain (the settings' "reset").
    void removeAll();

protected:
    // Called with the lock held after every change; the file store writes itself out.
    virtual void persist(const std::map<std::string, Value, std::less<>>&) {}

    mutable std::mutex mutex_;
    std::map<std::string, Value, std::less<>> values_;

private:
    void store(std::string_view key, Value value);

    uint64_t revision_ = 0;
};

// Kept in memory only, for tests.
class MemoryPreferences final : public Preferences {};

// One JSON file, rewritten atomically (temporary file, fsync, rename) after every change,
// mode 0600, in a folder of mode 0700. A missing or unreadable file starts empty; a
// temporary file left by a crash is never read and is removed on open. Integers and
// doubles keep their type in the file (2 and 2.0). A change whose write fails stays in
// memory and is written with the next change or sync().
class FilePreferences final : public Preferences {
public:
    // When a change reaches the file: `atOnce` before the change's call returns; `inBackground`
    // on a thread of the store's own, a burst of changes in one write, so the thread that
    // changes a key (the main thread in the program) never serializes or writes the file.
    enum class Writes { atOnce, inBackground };

    explicit FilePreferences(std::filesystem::path file, Writes writes = Writes::atOnce);
    // Writes what is still waiting and waits until every change is on the disk.
    ~FilePreferences() override;
    const std::filesystem::path& file() const { return file_; }
    // Writes the store out now and waits for the disk; throws std::runtime_error when the file
    // cannot be written.
    void sync();
    // The preference file of the program: $XDG_CONFIG_HOME/<bundle id>/preferences.json.
    static std::filesystem::path defaultFile();

protected:
    void persist(const std::map<std::string, Value, std::less<>>& values) override;

private:
    enum class Durable { now, soon };
    void write(const std::map<std::string, Value, std::less<>>& values, Durable durable) const;
    void writeLatest();

    std::filesystem::path file_;
    // Orders whole-file writes: whoever holds it copies the newest values, so an older copy is
    // never renamed over a newer one. Taken before the values' lock, never after it.
    std::mutex fileLock_;
    std::unique_ptr<DeferredSync> syncer_ = std::make_unique<DeferredSync>();
    std::unique_ptr<BackgroundWriter> writer_; // last: its last write needs the rest
};

} // namespace ondrel
