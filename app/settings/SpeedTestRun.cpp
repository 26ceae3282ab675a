/*
 * Runs a speed test on a one-thread pool and brings its answer back to the object's own thread.
 * start() marks the run and hands the worker a setup and a shared handle; the worker then queues
 * finish(), which stores the answer and drops the handle, so running_ and answer_ are not written
 * by the worker.
 */
#include "app/settings/SpeedTestRun.h"

#include <QMetaObject>

namespace ondrel {
namespace {

SpeedTestRun* processRun = nullptr;

} // namespace

SpeedTestRun::SpeedTestRun(SetupFn setup, QObject* parent)
    : QObject(parent)
    , setup_(std::move(setup)) {}

SpeedTestRun::~SpeedTestRun() {
    if (processRun == this) processRun = nullptr;
    if (handle_) handle_->cancel();
    worker_.reset();
}

SpeedTestRun* SpeedTestRun::process() {
    return processRun;
}

void SpeedTestRun::setProcess(SpeedTestRun* run) {
    processRun = run;
}

void SpeedTestRun::start() {
    if (running_) return;
    running_ = true;
    handle_ = std::make_shared<SpeedProbe::Handle>();
    emit changed();
    // This object waits for its worker when it goes, so `this` outlives the work.
    worker_->submit([this, setup = setup_(), handle = handle_] {
        SpeedTest::Answer answer = SpeedTest::run(setup, *handle);
        // Queued with this object as receiver, so Qt drops the call if the object is destroyed
        // first.
        QMetaObject::invokeMethod(
            this, [this, answer = std::move(answer)]() mutable { finish(std::move(answer)); },
            Qt::QueuedConnection);
    });
}

void SpeedTestRun::finish(SpeedTest::Answer answer) {
    running_ = false;
    ended_ = true;
    answer_ = std::move(answer);
    handle_.reset();
    emit changed();
}

} // namespace ondrel
