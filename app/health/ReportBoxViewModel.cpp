/*
 * Holds the state of one report sheet and turns taps, drags and time into signals for its owner.
 * Setters and presses change the fields first and then emit, so a listener reads the new state.
 * Starting the second test or receiving its answer raises the timer generation and, once the sheet
 * is shown, restarts the auto-close. Closing and confirming the turn-off both set one closed flag,
 * after which new boxes, drags and timers are ignored.
 */
#include "app/health/ReportBoxViewModel.h"

#include "app/health/DisplayColor.h"
#include "core/reports/status/StatusColors.h"

#include <QUrl>
#include <QVariantMap>
#include <algorithm>

namespace ondrel {
namespace {

QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

ReportBoxViewModel::ReportBoxViewModel(ReportBoxModel::Box box, bool moreOffered, TimerSource& timers,
                                       TextLookup text, QObject* parent)
    : QObject(parent)
    , box_(std::move(box))
    , moreOffered_(moreOffered)
    , timers_(timers)
    , text_(std::move(text)) {}

ReportBoxViewModel::~ReportBoxViewModel() = default;

// White at about 72 % opacity (184 of 255); it also tints the rings whose state is unknown.
QColor ReportBoxViewModel::dim() {
    return QColor(255, 255, 255, 184);
}

QColor ReportBoxViewModel::bright() {
    return QColor(255, 255, 255, 242);
}

std::vector<ReportBoxViewModel::RingPiece>
ReportBoxViewModel::ringRow(const std::vector<std::string>& labels,
                            const std::vector<ReportBoxModel::Ring>& rings) {
    std::vector<RingPiece> row;
    // The shorter list decides the length: three labels with two rings give two pieces, and the
    // third label is dropped.
    const size_t pairs = std::min(labels.size(), rings.size());
    for (size_t i = 0; i < pairs; ++i) {
        switch (rings[i]) {
        case ReportBoxModel::Ring::OK:
            row.push_back({labels[i], "checkmark.circle.fill", DisplayColor::fromArgb(StatusColors::OK)});
            break;
        case ReportBoxModel::Ring::BAD:
            row.push_back({labels[i], "xmark.circle.fill", DisplayColor::fromArgb(StatusColors::BAD)});
            break;
        case ReportBoxModel::Ring::UNKNOWN:
            row.push_back({labels[i], "circle", dim()});
            break;
        }
    }
    return row;
}

bool ReportBoxViewModel::shareOffered(const ReportBoxModel::Box& box) {
    if (!box.dealerButton || !box.dealerUrl) return false;
    // Strict mode makes a malformed address invalid instead of letting Qt correct it, so such a
    // link hides the share button.
    const QUrl url(qt(*box.dealerUrl), QUrl::StrictMode);
    return url.isValid() && !url.isEmpty();
}

void ReportBoxViewModel::setBox(const ReportBoxModel::Box& box) {
    if (closed_) return;
    // A second test that changed nothing within the same minute answers with the box on
    // screen; that answer still ends the test.
    const bool changed = box_ != box;
    if (!changed && !moreRunning_) return;
    box_ = box;
    // Cleared before bumpTimer(), because armClose() picks the delay from it: the new box gets 20
    // seconds, not the 32 of a running test. The stateChanged from bumpTimer() also refreshes the
    // button's label, which has no boxChanged notification.
    moreRunning_ = false;
    if (changed) emit boxChanged();
    bumpTimer();
}

QString ReportBoxViewModel::title() const {
    return qt(box_.title);
}

QVariantList ReportBoxViewModel::rings() const {
    QVariantList list;
    const std::vector<std::string> labels(box_.labels.begin(), box_.labels.end());
    const std::vector<ReportBoxModel::Ring> states(box_.rings.begin(), box_.rings.end());
    for (const RingPiece& piece : ringRow(labels, states))
        list.append(QVariantMap{{"label", qt(piece.label)}, {"icon", qt(piece.icon)}, {"tint", piece.tint}});
    return list;
}

QString ReportBoxViewModel::sentence() const {
    return qt(box_.sentence);
}

QString ReportBoxViewModel::support() const {
    return box_.support ? qt(*box_.support) : QString();
}

QString ReportBoxViewModel::shareLabel() const {
    return box_.dealerButton ? qt(*box_.dealerButton) : QString();
}

QString ReportBoxViewModel::shareUrl() const {
    // shareShown() has already checked that the address is present, so the dereference relies on
    // it.
    return shareShown() ? qt(*box_.dealerUrl) : QString();
}

QString ReportBoxViewModel::moreLabel() const {
    return qt(moreRunning_ ? box_.moreBusy : box_.moreButton);
}

QString ReportBoxViewModel::offButton() const {
    return qt(box_.offButton);
}

QString ReportBoxViewModel::offTitle() const {
    return qt(box_.offTitle);
}

QString ReportBoxViewModel::offBody() const {
    return qt(box_.offBody);
}

QString ReportBoxViewModel::noText() const {
    return qt(text_(kNoKey));
}

QString ReportBoxViewModel::yesText() const {
    return qt(text_(kYesKey));
}

// Until this first call no timer runs, however often the box changes; repeated calls do not extend
// the time.
void ReportBoxViewModel::shown() {
    if (shown_) return;
    shown_ = true;
    armClose();
}

void ReportBoxViewModel::pressMore() {
    if (moreRunning_ || closed_ || !moreShown()) return;
    // Set before the timer is armed, so that the longer delay applies, and before moreRequested
    // goes out, so that a listener answering at once through setBox() finds the test running and
    // ends it.
    moreRunning_ = true;
    bumpTimer();
    emit moreRequested();
}

void ReportBoxViewModel::pressOk() {
    close();
}

// The auto-close keeps running while the question is open.
void ReportBoxViewModel::pressOff() {
    if (askOff_ || closed_) return;
    askOff_ = true;
    emit stateChanged();
}

void ReportBoxViewModel::cancelOff() {
    if (!askOff_) return;
    askOff_ = false;
    emit stateChanged();
}

void ReportBoxViewModel::confirmOff() {
    if (!askOff_) return;
    askOff_ = false;
    emit stateChanged();
    // If the timer closed the sheet while the question was open, the question is taken down but no
    // turn-off is requested. Otherwise the flag is set here directly and not through close(), so
    // the owner gets turnOffRequested without a closeRequested as well.
    if (closed_) return;
    closed_ = true;
    closeTimer_.reset();
    emit turnOffRequested();
}

void ReportBoxViewModel::dragMoved(double translationY) {
    if (closed_) return;
    drag_ = translationY;
    dragging_ = true;
    emit dragChanged();
}

void ReportBoxViewModel::dragEnded(double translationY) {
    if (closed_) return;
    dragging_ = false;
    // A drag of exactly 90 springs back to 0, one of 91 closes. When closing, the sheet keeps its
    // last position instead of jumping back first.
    if (translationY > kCloseDrag) {
        drag_ = translationY;
        emit dragChanged();
        close();
        return;
    }
    drag_ = 0;
    emit dragChanged();
}

// The generation has to rise before arming, since armClose() captures it for the new timer.
void ReportBoxViewModel::bumpTimer() {
    ++timerGen_;
    emit stateChanged();
    if (shown_) armClose();
}

void ReportBoxViewModel::armClose() {
    if (closed_) return;
    // Captured by value: a timer armed at generation 0 finds 1 after pressMore() and does nothing.
    const int generation = timerGen_;
    // Replacing the handle stops the earlier timer; the generation check keeps the rule plain.
    closeTimer_ = timers_.once(moreRunning_ ? kCloseAfterMore : kCloseAfter, [this, generation] {
        if (timerGen_ == generation) close();
    });
}

// The flag is set before the signal, so closeRequested goes out at most once, even if a listener
// calls back in here.
void ReportBoxViewModel::close() {
    if (closed_) return;
    closed_ = true;
    closeTimer_.reset();
    emit closeRequested();
}

} // namespace ondrel
