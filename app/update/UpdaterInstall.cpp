/*
 * Carries an accepted update from its address to a planned relaunch. install() gathers the request
 * on the main thread, the worker stages the new program, and a queued call brings the result back
 * to relaunch() or fail(). relaunch() swaps the staged copy into the target, stores the plan for
 * takeRelaunch() and asks the program to quit. Failures here end in fail(), which clears busy_ so
 * that checks can run again.
 */
#include "core/base/Paths.h"
#include "app/update/UpdateDialogs.h"
#include "core/update/UpdateInstall.h"
#include "core/update/UpdateSwap.h"
#include "core/update/UpdateTarget.h"
#include "app/update/Updater.h"

#include <QMetaObject>
#include <exception>

namespace ondrel {

void Updater::install(const UpdateInfo& info) {
    // Refused before busy_ is set, so fail() leaves a progress text alone that this install never
    // wrote.
    if (!UpdateInstall::urlAccepted(info.url)) {
        fail(UpdateInstall::Reason::url);
        return;
    }
    busy_ = true;
    setProgress(text("I18n.updateDownloading"));
    setup_.log("GUNCELLEME indir " + info.versionName);

    UpdateInstall::Request request;
    request.info = info;
    request.target = UpdateTarget::installTarget(setup_.selfTest ? setup_.selfTestTarget : std::nullopt,
                                                 setup_.runningProgram ? *setup_.runningProgram
                                                                       : UpdateTarget::runningProgram());
    request.appId = setup_.appId;
    request.publicKey = UpdateSignature::parsePublicKey(setup_.build.publicKey);
    // The token is shared with the updater's destructor, which cancels it to stop a running
    // download.
    request.cancel = cancel_;
    try {
        request.tempRoot = setup_.tempRoot ? *setup_.tempRoot : paths::tempFolder();
    } catch (const std::exception&) {
        fail(UpdateInstall::Reason::moving);
        return;
    }
    // The request is captured by value, because install() returns long before the worker is done
    // with it.
    worker_->submit([this, request] {
        UpdateInstall::Staged staged = UpdateInstall::stage(request);
        QMetaObject::invokeMethod(
            this,
            [this, staged = std::move(staged), target = request.target] {
                if (staged.ok()) {
                    relaunch(staged.copy(), target);
                } else {
                    fail(staged.reason());
                }
            },
            Qt::QueuedConnection);
    });
}

void Updater::relaunch(const std::filesystem::path& staged, const std::filesystem::path& target) {
    const std::filesystem::path old =
        UpdateTarget::oldCopyPath(target, setup_.version, setup_.clock.wallSeconds());
    // A result that tests true is the failure case. The old copy's path is built from the running
    // version and the current time.
    if (swapInto(staged, target, old)) {
        fail(UpdateInstall::Reason::copy(target.parent_path()));
        return;
    }
    // busy_ stays true after a successful swap, so check() starts nothing more while the program
    // shuts down.
    relaunch_ = relaunchPlan(target);
    setup_.log("GUNCELLEME kur hedef=" + target.string() + " -> yeniden acilis");
    // The new program starts once this one has shut down normally (takeRelaunch).
    if (setup_.quit) setup_.quit();
}

void Updater::fail(const std::string& reason) {
    // The progress text is the model's, shared with the sync: cleared only when it is ours.
    if (busy_) setProgress("");
    busy_ = false;
    setup_.log("GUNCELLEME hata=" + reason);
    // In self-test mode the log line is the whole report and no dialog is opened.
    if (!setup_.selfTest) setup_.dialogs->warn(text("I18n.updateError"), text("OldDevice.ok"));
}

} // namespace ondrel
