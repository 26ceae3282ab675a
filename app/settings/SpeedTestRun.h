#pragma once

#include "core/base/WorkerPool.h"
#include "core/health/speed/SpeedProbe.h"
#include "core/settings/SpeedTest.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace ondrel {

// The one manual speed test of the process. Its state lives here, not in the page, so a page
// left and opened again shows a running test as running and can never start a second one.
// Going away cancels a running test through its handle and waits for it. Main thread.
class SpeedTestRun final : public QObject {
    Q_OBJECT

public:
    // Read at every start: the service, the network and the language of that moment.
    using SetupFn = std::function<SpeedTest::Setup()>;

    explicit SpeedTestRun(SetupFn setup, QObject* parent = nullptr);
    ~SpeedTestRun() override;

    // The run the pages show; set by the program's owner of it.
    static SpeedTestRun* process();
    static void setProcess(SpeedTestRun* run);

    bool running() const { return running_; }
    // Whether a run has ended since the program started.
    bool ended() const { return ended_; }
    const SpeedTest::Answer& answer() const { return answer_; }

    // Starts a test unless one runs.
    void start();

signals:
    void changed();

private:
    void finish(SpeedTest::Answer answer);

    SetupFn setup_;
    bool running_ = false;
    bool ended_ = false;
    SpeedTest::Answer answer_;
    std::shared_ptr<SpeedProbe::Handle> handle_;
    // Stopped first, in the destructor, after the handle was cancelled.
    std::unique_ptr<WorkerPool> worker_ = std::make_unique<WorkerPool>(1);
};

} // namespace ondrel
