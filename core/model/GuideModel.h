#pragma once

#include "core/records/Channel.h"
#include "core/records/EpgEvent.h"

#include <memory>
#include <optional>

namespace ondrel {

class WorkerPool;
struct ModelContext;

// The guide data the live screen shows: the running programme of every channel and the
// programme window of the playing channel. Reads run on workers and are published on the main
// thread; an answer for a channel that is no longer playing is dropped.
class GuideModel {
public:
    static constexpr int kPastLimit = 450;
    static constexpr int kFutureLimit = 300;

    // `changed` is told when programsLoading changes.
    GuideModel(ModelContext& context, std::function<void()> changed);
    ~GuideModel();

    void refreshNow();
    void loadPrograms();
    bool programsLoading() const { return programsLoading_; }

    // The programme read as running, or, once it has ended by the clock, the one running now in
    // the loaded window of the playing channel.
    std::optional<EpgEvent> nowEvent(const Channel& channel) const;
    std::optional<EpgEvent> nextEvent(const Channel& channel) const;

    // Waits until the reads started so far have run; their results are then queued on the main
    // thread. For tests and benchmarks.
    void waitForReads();

private:
    void setLoading(bool loading);

    ModelContext& context_;
    std::function<void()> changed_;
    bool programsLoading_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::unique_ptr<WorkerPool> readers_;
};

} // namespace ondrel
