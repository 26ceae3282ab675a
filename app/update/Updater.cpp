/*
 * Decides when the update service is asked and what follows from its answer. A timer or a manual
 * call enters check(), the request runs on the serial worker, and a queued call brings the answer
 * back to the main thread into judge(), which may go on to ask(). An accepted offer goes to
 * install(), and the plan that leaves behind is collected by takeRelaunch(). The flags busy_ and
 * offerOpen_ belong to the main thread and keep a new check or offer from starting while an offer
 * is open or an install runs.
 */
#include "app/update/Updater.h"

#include "UpdateBuild.h"
#include "app/update/UpdateDialogs.h"
#include "core/base/Paths.h"
#include "core/trace/Trace.h"

#include <QMetaObject>
#include <QPointer>

namespace ondrel {

Updater::Build Updater::Build::current() {
    return {UpdateBuild::kBaseUrl, UpdateBuild::kKey, UpdateBuild::kPublicKey, UpdateBuild::kBuildNumber};
}

// The key is read from setup_, not from the moved-from parameter, so setup_ must stay declared
// before key_. The defaults filled in below let later code use log and dialogs without testing
// them; text, notice, progress and quit may stay empty and are tested at each use.
Updater::Updater(Setup setup, QObject* parent)
    : QObject(parent)
    , setup_(std::move(setup))
    , key_(UpdateCheck::accessKey(setup_.build.key))
    , worker_(std::make_unique<SerialQueue>()) {
    if (!setup_.log) setup_.log = [](std::string_view line) { trace::log(line); };
    if (!setup_.dialogs) setup_.dialogs = &UpdateDialogs::qml();
    if (setup_.appId.empty()) setup_.appId = paths::kBundleId;
}

Updater::~Updater() {
    // A running download stops; the worker then ends before anything it uses goes.
    cancel_->cancel();
}

// The self-test's version code counts only in self-test mode; otherwise it is ignored even when
// set.
int64_t Updater::currentCode() const {
    return UpdateCheck::currentCode(setup_.build.buildNumber,
                                    setup_.selfTest ? setup_.selfTestVersionCode : std::nullopt);
}

// Without a text source the key itself is shown, so "I18n.ja" comes back as "I18n.ja".
std::string Updater::text(std::string_view key) const {
    return setup_.text ? setup_.text(key) : std::string(key);
}

void Updater::say(const std::string& text) const {
    if (setup_.notice) setup_.notice(text);
}

void Updater::setProgress(const std::string& text) const {
    if (setup_.progress) setup_.progress(text);
}

void Updater::start() {
    if (!key_ || started_) return;
    started_ = true;
    firstCheck_ = setup_.timers.once(kFirstCheck, [this] { check(false); });
    // Both timers are set up here, so the interval of 86,400,000 ms (24 × 60 × 60 × 1000) does not
    // depend on when the first check ends.
    daily_ = setup_.timers.repeat(kInterval, [this] { check(false); });
}

void Updater::check(bool manual) {
    if (!key_ || busy_ || offerOpen_) return;
    if (manual) say(text("I18n.updateChecking"));
    const std::optional<net::HttpRequest> request =
        UpdateCheck::request(setup_.build.baseUrl, *key_, setup_.version);
    if (!request) {
        // A base address that is no address: nothing is sent, and there is no answer.
        judge({}, manual);
        return;
    }
    // A check does not set busy_, so a manual and a timed one can both be queued. The worker runs
    // them in turn, and judge() drops the later answer if the first led to an offer or install.
    worker_->submit([this, request = *request, manual] {
        UpdateCheck::Answer answer = UpdateCheck::ask(request);
        // Using this object as the context runs the lambda on its thread and drops the call if the
        // updater is destroyed first.
        QMetaObject::invokeMethod(
            this, [this, answer = std::move(answer), manual] { judge(answer, manual); },
            Qt::QueuedConnection);
    });
}

void Updater::judge(const UpdateCheck::Answer& answer, bool manual) {
    const int64_t current = currentCode();
    // Logged before the flags are tested, so an answer that is then ignored still leaves its line.
    setup_.log(UpdateCheck::queryLine(answer.status, answer.info, current));
    // An answer that comes while an offer is open or an install runs changes nothing.
    if (busy_ || offerOpen_) return;
    const UpdateOffer::Decision decision = offer_.judge(answer.info, manual, current);
    // The notice and the verdict are independent: a notice may be shown without an offer
    // following.
    if (decision.noticeKey) say(text(*decision.noticeKey));
    if (decision.verdict != UpdateOffer::Verdict::offer) return;
    ask(*answer.info);
}

void Updater::ask(const UpdateInfo& info) {
    if (setup_.selfTest && setup_.selfTestAnswer) {
        setup_.log("GUNCELLEME soru cevap=" + *setup_.selfTestAnswer);
        // With a preset answer no dialog opens: exactly "evet" installs, and another value ends
        // here after the log line.
        if (*setup_.selfTestAnswer == "evet") install(info);
        return;
    }
    // With 1.3.0 offered and 1.2.0 running, the first line reads "<new version>: 1.3.0
    // (<installed>: 1.2.0)", and the question follows after a blank line.
    const std::string informative = text("I18n.updateNewVersion") + ": " + info.versionName + "  (" +
                                    text("I18n.updateInstalled") + ": " + setup_.version + ")\n\n" +
                                    text("UpdateAsk.title");
    offerOpen_ = true;
    // The answer comes later; the updater may have gone by then.
    setup_.dialogs->offer(text("I18n.updateModalTitle"), informative, text("I18n.ja"), text("I18n.nein"),
                          [updater = QPointer<Updater>(this), info](bool accepted) {
                              if (!updater) return;
                              updater->offerOpen_ = false;
                              if (accepted) updater->install(info);
                          });
}

std::optional<RelaunchPlan> Updater::takeRelaunch() {
    // Moving out of an optional would leave it engaged; the exchange makes a second call return
    // none.
    return std::exchange(relaunch_, std::nullopt);
}

} // namespace ondrel
