/*
 * Presents one speed test run to the view without keeping any figures itself. Every getter reads
 * the run at the time of the call, and the run's change signal is passed on as this model's own,
 * so the view then reads them all again. state() decides which case applies and statusText()
 * builds on it, while the figure getters depend only on whether a result exists.
 */
#include "app/settings/SpeedPaneModel.h"

#include "app/settings/SpeedTestRun.h"
#include "core/program/L10n.h"

namespace ondrel {
namespace {

// The pointer leads into the run's own answer, so use it at once and don't keep it across a change
// of the run.
const SpeedResult* resultOf(const SpeedTestRun* run) {
    if (!run || !run->answer().result) return nullptr;
    return &*run->answer().result;
}

QString ms(int64_t value) {
    return QString::number(value) + QStringLiteral(" ms");
}

} // namespace

SpeedPaneModel::SpeedPaneModel(QObject* parent)
    : SettingsPage(parent) {
    setRun(SpeedTestRun::process());
}

QObject* SpeedPaneModel::run() const {
    return run_.data();
}

void SpeedPaneModel::setRun(QObject* run) {
    // An object of another type casts to null and so detaches the model, just as passing null
    // does.
    auto* typed = qobject_cast<SpeedTestRun*>(run);
    if (typed == run_) return;
    // Without this the previous run would go on triggering redraws. On the first call watch_ is
    // empty and nothing happens.
    QObject::disconnect(watch_);
    run_ = typed;
    if (run_) watch_ = connect(run_.data(), &SpeedTestRun::changed, this, &SpeedPaneModel::changed);
    emit changed();
}

// The order matters: a repeated test still holds the earlier result, so running must be tested
// before it. A run that ended without a result has failed; one that has not ended and has none is
// idle.
QString SpeedPaneModel::state() const {
    if (!run_) return QStringLiteral("idle");
    if (run_->running()) return QStringLiteral("running");
    if (run_->answer().notConfigured) return QStringLiteral("notConfigured");
    if (run_->ended() && !run_->answer().result) return QStringLiteral("failed");
    const SpeedResult* result = resultOf(run_);
    if (!result) return QStringLiteral("idle");
    return result->blocked ? QStringLiteral("blocked") : QStringLiteral("result");
}

QString SpeedPaneModel::statusText() const {
    const QString now = state();
    if (now == QLatin1String("running")) return text(QStringLiteral("I18n.speedRunning"));
    if (now == QLatin1String("notConfigured")) return text(QStringLiteral("I18n.speedNotConfigured"));
    if (now == QLatin1String("failed")) return text(QStringLiteral("I18n.speedNoNet"));
    // Both dereferences rely on state(), which returns "blocked" only when a result with that text
    // exists.
    if (now == QLatin1String("blocked")) return QString::fromStdString(*resultOf(run_)->blocked);
    if (now == QLatin1String("idle")) return text(QStringLiteral("I18n.speedHint"));
    return {};
}

QString SpeedPaneModel::rateText() const {
    const SpeedResult* result = resultOf(run_);
    return result ? QString::fromStdString(SpeedTest::rateText(*result, L10n::code())) : QString();
}

QString SpeedPaneModel::verdictText() const {
    const SpeedResult* result = resultOf(run_);
    return result ? text(QString::fromUtf8(SpeedTest::verdict(result->mbit).key)) : QString();
}

QColor SpeedPaneModel::verdictColor() const {
    const SpeedResult* result = resultOf(run_);
    return result ? QColor::fromRgb(SpeedTest::verdict(result->mbit).rgb) : QColor();
}

QString SpeedPaneModel::pingText() const {
    const SpeedResult* result = resultOf(run_);
    return result ? ms(result->pingMs) : QString();
}

QString SpeedPaneModel::jitterText() const {
    const SpeedResult* result = resultOf(run_);
    return result ? ms(result->jitterMs) : QString();
}

QString SpeedPaneModel::jitterWarning() const {
    const SpeedResult* result = resultOf(run_);
    // A jitter exactly at the limit gives no warning: with a limit of 120, 120 stays silent and
    // 121 puts "121" in place of "%d".
    if (!result || result->jitterMs <= SpeedTest::kJitterWarnAboveMs) return {};
    QString warning = text(QStringLiteral("I18n.warnJitter"));
    return warning.replace(QStringLiteral("%d"), QString::number(result->jitterMs));
}

QString SpeedPaneModel::buttonLabel() const {
    // A new test hides an earlier result but keeps it; a failure is forgotten when it starts.
    const bool retry = resultOf(run_) || (run_ && run_->ended() && !run_->running());
    return text(retry ? QStringLiteral("I18n.speedRetry") : QStringLiteral("SettingsGroup.speedStart"));
}

bool SpeedPaneModel::running() const {
    return run_ && run_->running();
}

void SpeedPaneModel::start() {
    if (run_) run_->start();
}

} // namespace ondrel
