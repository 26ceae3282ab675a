#pragma once

#include "core/prefs/Preferences.h"
#include "core/program/KanitSwitches.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ondrel {

// The program's one trace and the switches of its unattended self-test mode. The process has
// one instance, made from the environment at first use; tests make their own from a table.
class Kanit {
public:
    using Env = KanitSwitches::Env;
    // Registers work to run when the program is about to quit.
    using QuitHook = std::function<void(std::function<void()>)>;

    // The remembered start channel, kept through a self-test run.
    static constexpr std::array<const char*, 3> kKeptKeys{"last_channel_id", "last_group", "last_logo"};

    explicit Kanit(Env env);
    Kanit(const Kanit&) = delete;
    Kanit& operator=(const Kanit&) = delete;

    // The process environment, captured once; later changes are never seen.
    static Kanit& process();

    // "KANIT <unix seconds> <message>" on standard output, from any thread.
    static void log(std::string_view message);

    bool on() const { return switches_.on; }
    bool sessiz() const { return switches_.sessiz; }
    const Env& env() const { return env_; }
    const KanitSwitches& switches() const { return switches_; }
    // ONDREL_KANIT_<name> is exactly "1"; it does not look at on().
    bool flag(std::string_view name) const;

    // In the self-test mode, unless ONDREL_KANIT_ACILIS is present: remembers the start
    // channel preferences once and writes them back at quit (and through restorePrefs()).
    void keepUserPrefs(Preferences& prefs, const QuitHook& atQuit);
    // Writes the kept values back; a key that was absent is removed. Nothing before a snapshot.
    void restorePrefs() const;
    bool keptPrefs() const { return kept_; }

    // The main window's tab switch, taking a tab's raw value; registered by the newest shell.
    // Main thread only; empty until a shell has appeared.
    void setTabSwitch(std::function<void(std::string_view)> setTab) { setTab_ = std::move(setTab); }
    const std::function<void(std::string_view)>& setTab() const { return setTab_; }

    // The self-test run's script, registered by the model that it drives.
    struct Script {
        std::function<void()> afterList{}; // after the model has shown a channel list
        std::function<void()> finish{};    // at the end of the model's start
    };
    void setScript(Script script) { script_ = std::move(script); }
    // In the self-test mode, the registered script's steps; otherwise nothing.
    void listShown() const;
    void started() const;
    // True only the first time: the run's end is scheduled once per process.
    bool claimFinishing() { return !std::exchange(finishing_, true); }
    bool finishing() const { return finishing_; }

private:
    Env env_;
    KanitSwitches switches_;
    bool kept_ = false;
    std::function<void(std::string_view)> setTab_;
    Script script_;
    bool finishing_ = false;
    Preferences* keptStore_ = nullptr;
    std::vector<std::pair<std::string, std::optional<Preferences::Value>>> snapshot_;
};

} // namespace ondrel
