#pragma once

#include "app/engine/QtTimerSource.h"
#include "core/base/Clock.h"
#include "core/base/WorkerPool.h"
#include "core/net/Http.h"
#include "core/update/UpdateCheck.h"
#include "core/update/UpdateInfo.h"
#include "core/update/UpdateOffer.h"
#include "core/update/UpdateRelaunch.h"

#include <QObject>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

class UpdateDialogs;

// The program's self-update: asks the update service 3 seconds after start() and then every
// 24 hours (or when the settings ask), offers a newer build, and installs an accepted one:
// download, size, signature, manifest, unpacking beside the install target, swap, then the
// relaunch after the program has shut down. Everything is off without the build's access
// key. One per process; main thread, the network and disk work on its own worker.
class Updater final : public QObject {
    Q_OBJECT
    // The settings show their check button only while this holds.
    Q_PROPERTY(bool enabled READ enabled CONSTANT)

public:
    static constexpr std::chrono::milliseconds kFirstCheck{3000};
    static constexpr std::chrono::milliseconds kInterval{86'400'000};

    // The build settings (CMake cache variables).
    struct Build {
        std::string baseUrl;
        std::string key;
        std::string publicKey;
        std::string buildNumber;

        static Build current();
    };

    struct Setup {
        Build build = Build::current();
        // The running program's short version text.
        std::string version{};
        std::string appId{};
        // The self-test mode and its switches, as the trace's switches read them.
        bool selfTest = false;
        std::optional<std::string> selfTestAnswer{};           // ONDREL_KANIT_GUNCELLE, as given
        std::optional<int64_t> selfTestVersionCode{};          // ONDREL_GUNCELLEME_KOD
        std::optional<std::filesystem::path> selfTestTarget{}; // ONDREL_GUNCELLEME_HEDEF
        // The text of a key in the current language.
        std::function<std::string(std::string_view)> text{};
        // A short notice, and the progress text of the model ("" clears it).
        std::function<void(const std::string&)> notice{};
        std::function<void(const std::string&)> progress{};
        // The application's normal termination.
        std::function<void()> quit{};
        TimerSource& timers = qtTimers();
        const Clock& clock = Clock::system();
        UpdateDialogs* dialogs = nullptr;                      // none: QML dialogs over the window
        std::optional<std::filesystem::path> tempRoot{};       // none: the private temporary folder
        std::optional<std::filesystem::path> runningProgram{}; // none: this process's program
        std::function<void(std::string_view)> log{};           // none: the trace
    };

    explicit Updater(Setup setup, QObject* parent = nullptr);
    ~Updater() override;

    const std::optional<std::string>& key() const { return key_; }
    bool enabled() const { return key_.has_value(); }
    int64_t currentCode() const;
    bool busy() const { return busy_; }
    const UpdateOffer& offers() const { return offer_; }

    // Schedules the checks; once.
    void start();
    // Asks the service once and acts on the answer; manual for the settings' button.
    Q_INVOKABLE void check(bool manual);
    // Installs an accepted offer.
    void install(const UpdateInfo& info);

    // After the program has shut down: the new program to start in its place, once.
    std::optional<RelaunchPlan> takeRelaunch();

private:
    std::string text(std::string_view key) const;
    void say(const std::string& text) const;
    void setProgress(const std::string& text) const;
    void judge(const UpdateCheck::Answer& answer, bool manual);
    // Offers the update and installs it once accepted.
    void ask(const UpdateInfo& info);
    void relaunch(const std::filesystem::path& staged, const std::filesystem::path& target);
    void fail(const std::string& reason);

    Setup setup_;
    std::optional<std::string> key_;
    UpdateOffer offer_;
    std::unique_ptr<TimerSource::Handle> firstCheck_;
    std::unique_ptr<TimerSource::Handle> daily_;
    bool started_ = false;
    bool busy_ = false;
    // While the offer is open, the timers still run: no second check then.
    bool offerOpen_ = false;
    std::optional<RelaunchPlan> relaunch_;
    std::shared_ptr<net::CancelToken> cancel_ = std::make_shared<net::CancelToken>();
    // Last: it finishes its work before the rest goes.
    std::unique_ptr<SerialQueue> worker_;
};

} // namespace ondrel
