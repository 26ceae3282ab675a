#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace ondrel {

class Preferences;

// The nine connection switches of the playback-health features. A switch nobody has written
// reads its default: on, except tests on metered networks.
namespace StallSettings {

enum class Id { BARS, BARS_HOLD, MEASURE, HINTS, BACKGROUND, AUTO_COPY, HISTORY, REPORT, METERED_TEST };

inline constexpr std::array<Id, 9> allCases{Id::BARS,    Id::BARS_HOLD,  Id::MEASURE,
                                            Id::HINTS,   Id::BACKGROUND, Id::AUTO_COPY,
                                            Id::HISTORY, Id::REPORT,     Id::METERED_TEST};

// The case name ("BARS_HOLD"); only those exact texts name a switch.
std::string_view name(Id id);
std::optional<Id> idFromName(std::string_view name);
// The preference key ("st_bars_hold").
std::string_view key(Id id);
bool defaultValue(Id id);

class Kv {
public:
    virtual ~Kv() = default;
    virtual bool getBool(std::string_view key, bool defaultValue) = 0;
    virtual void putBool(std::string_view key, bool value) = 0;
};

// Over the user's preferences, which must outlive it: any stored value is read as a flag, an
// absent key gives the default.
class Defaults final : public Kv {
public:
    explicit Defaults(Preferences& ud)
        : ud_(ud) {}
    bool getBool(std::string_view key, bool defaultValue) override;
    void putBool(std::string_view key, bool value) override;

private:
    Preferences& ud_;
};

bool get(Kv& store, Id id);
void set(Kv& store, Id id, bool value);

// Background tests and history both on (both are always read), and the network not metered.
bool backgroundMeasureAllowed(Kv& store, bool metered);
bool backgroundEffective(bool background, bool history);
// Background on but history off: the background switch does nothing.
bool backgroundIdleByHistory(bool background, bool history);
bool visibleInUi(bool value);
bool komfortTileShown(bool value);

} // namespace StallSettings

// What a changed switch sets off, for a front end that reacts to changes itself.
namespace StallSettingsEffects {

inline constexpr std::string_view CLEAR_NONCE_KEY = "st_clear_nonce";
inline constexpr std::string_view MANUAL_TEST_KEY = "st_manual_test";

class Effects {
public:
    virtual ~Effects() = default;
    virtual void measuringOff() = 0;
    virtual void meteredTestsOff() = 0;
    virtual void backgroundOff() = 0;
    // The three steps of clearing the history, always in this order.
    virtual void clearSpeedHistory() = 0;
    virtual void clearReportHistory() = 0;
    virtual void clearSentenceState() = 0;
    virtual void barsHoldChanged(bool value) = 0;
    virtual void manualTestRequested() = 0; // never invoked here
};

void onChanged(StallSettings::Id id, bool value, Effects& effects);
void clearHistory(Effects& effects);
void onPrefChanged(std::optional<std::string_view> key, StallSettings::Kv& store, Effects& effects);

} // namespace StallSettingsEffects

} // namespace ondrel
