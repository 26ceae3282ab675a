/*
 * Presents one live session to the view as Qt properties, signals and commands. bind() swaps the
 * session: it subscribes to each published field listed in eachField() and turns its changes into
 * the matching signal, on which the view reads the value back through a getter. The getters read
 * straight from the bound session and keep no copy, so without a session they return defaults, and
 * the commands then do nothing. bind() also announces every property of this class, since a swap
 * may change them all.
 */
#include "app/player/LiveSessionObject.h"

#include "app/player/SessionValues.h"
#include "core/engine/Engine.h"
#include "core/engine/FitModeSetting.h"
#include "core/session/live/LiveSession.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <utility>

namespace ondrel {
namespace {

// Every published field with the signal its assignments fire; the chips are computed from two.
template <class Visit>
void eachField(Visit&& visit) {
    using O = LiveSessionObject;
    // A field belongs in this list as soon as the view binds to it: one that is left out can still
    // be read, but its changes send no signal until the next bind().
    visit(&PlayerSession::mode, &O::modeChanged);
    visit(&PlayerSession::channel, &O::channelChanged);
    visit(&PlayerSession::zapNav, &O::zapNavChanged);
    visit(&PlayerSession::seekTarget, &O::seekTargetChanged);
    visit(&PlayerSession::archiveEvent, &O::archiveEventChanged);
    visit(&PlayerSession::archiveLoading, &O::archiveLoadingChanged);
    visit(&PlayerSession::archiveError, &O::archiveErrorChanged);
    visit(&PlayerSession::position, &O::positionChanged);
    visit(&PlayerSession::length, &O::lengthChanged);
    visit(&LiveSession::favOn, &O::favOnChanged);
    visit(&LiveSession::event, &O::eventChanged);
    visit(&LiveSession::nextEvent, &O::nextEventChanged);
    visit(&LiveSession::identityResolved, &O::identityResolvedChanged);
    visit(&LiveSession::cachedChips, &O::cachedChipsChanged);
    visit(&LiveSession::osdVisible, &O::osdVisibleChanged);
    visit(&LiveSession::badge, &O::badgeChanged);
    visit(&LiveSession::everPlayed, &O::everPlayedChanged);
    visit(&LiveSession::connectCard, &O::connectCardChanged);
    visit(&LiveSession::noAnswer, &O::noAnswerChanged);
    visit(&LiveSession::locked, &O::lockedChanged);
    visit(&LiveSession::lockBadge, &O::lockBadgeChanged);
    visit(&LiveSession::recentPanel, &O::recentPanelChanged);
    visit(&LiveSession::subsPanel, &O::subsPanelChanged);
    visit(&LiveSession::recent, &O::recentChanged);
    visit(&LiveSession::archivePanel, &O::archivePanelChanged);
    visit(&LiveSession::archivePaused, &O::archivePausedChanged);
    visit(&LiveSession::nowTitles, &O::nowTitlesChanged);
    visit(&LiveSession::linkText, &O::linkTextChanged);
    visit(&LiveSession::linkStalls, &O::linkStallsChanged);
    visit(&LiveSession::quality, &O::qualityChanged);
    visit(&LiveSession::barsPill, &O::barsPillChanged);
    visit(&LiveSession::refusalStopped, &O::refusalStoppedChanged);
    visit(&LiveSession::statusSentence, &O::statusSentenceChanged);
    visit(&LiveSession::httpCode, &O::httpCodeChanged);
    visit(&LiveSession::debugLastHttp, &O::debugLastHttpChanged);
    visit(&LiveSession::debugErrors, &O::debugErrorsChanged);
    visit(&LiveSession::debugOpens, &O::debugOpensChanged);
    visit(&LiveSession::sourceChId, &O::sourceChIdChanged);
    visit(&LiveSession::archiveRowsCache, &O::archiveRowsCacheChanged);
    visit(&LiveSession::stallCard, &O::stallCardChanged);
    visit(&LiveSession::reportBox, &O::reportBoxChanged);
    // The chips have no published field of their own. These two entries subscribe a second time to
    // fields already listed above, so a change to either fires chipsChanged besides its own
    // signal.
    visit(&LiveSession::cachedChips, &O::chipsChanged);
    visit(&LiveSession::everPlayed, &O::chipsChanged);
}

// The field's value, or its default without a session.
template <class T, class Owner>
auto read(const LiveSession* session, Published<T> Owner::*field) {
    // The default goes through the same conversion as a real value, so both branches have one type
    // and the view gets the same kind of value with or without a session: a bool reads false, an
    // int 0.
    return session ? variantOf((session->*field)()) : variantOf(T{});
}

} // namespace

LiveSessionObject::LiveSessionObject(PlayCommand play, QObject* parent)
    : QObject(parent)
    , play_(std::move(play)) {}

LiveSessionObject::~LiveSessionObject() = default;

void LiveSessionObject::bind(std::shared_ptr<LiveSession> session) {
    // Binding the session already held, or null when there is none, keeps the subscriptions and
    // fires no signal.
    if (session == session_) return;
    // Dropped first, while session_ still keeps the old session and its fields alive, and so that
    // a late change in the old session can't fire signals here once the new one is bound.
    subscriptions_.clear();
    session_ = std::move(session);
    if (session_)
        eachField([this](auto field, void (LiveSessionObject::*signal)()) {
            // The same expression serves fields of PlayerSession and of LiveSession, as both kinds
            // are reached through the one live session.
            auto& published = (*session_).*field;
            using Subscription = typename std::remove_reference_t<decltype(published)>::Subscription;
            // The subscription's type depends on the field, so each is put behind a shared pointer
            // for one list to hold them all. The callback ignores the new value and only fires the
            // signal. It captures this, which is why the subscriptions belong to the object and
            // must not outlive it.
            subscriptions_.push_back(std::make_shared<Subscription>(
                published.subscribe([this, signal](const auto&) { emit(this->*signal)(); })));
        });
    // Every property may read differently now; each tells it once.
    const QMetaObject& meta = *metaObject();
    // Starts at propertyOffset() to skip inherited properties such as objectName, and also reaches
    // properties that have no entry in eachField(). This must come after session_ is set: the
    // direct call lets handlers read the properties before bind() returns, and they must find the
    // new session's values, or the defaults after a null one.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        meta.property(i).notifySignal().invoke(this, Qt::DirectConnection);
}

// The getters that go through read() need no check for a missing session, since read() makes it;
// those that call the session or its engine directly, such as fit() and chips(), make their own.
QString LiveSessionObject::mode() const {
    return read(session_.get(), &PlayerSession::mode);
}

QVariantMap LiveSessionObject::channel() const {
    return read(session_.get(), &PlayerSession::channel);
}

QVariant LiveSessionObject::zapNav() const {
    return read(session_.get(), &PlayerSession::zapNav);
}

QVariant LiveSessionObject::seekTarget() const {
    return read(session_.get(), &PlayerSession::seekTarget);
}

QVariant LiveSessionObject::archiveEvent() const {
    return read(session_.get(), &PlayerSession::archiveEvent);
}

bool LiveSessionObject::archiveLoading() const {
    return read(session_.get(), &PlayerSession::archiveLoading);
}

QVariant LiveSessionObject::archiveError() const {
    return read(session_.get(), &PlayerSession::archiveError);
}

double LiveSessionObject::position() const {
    return read(session_.get(), &PlayerSession::position);
}

QVariant LiveSessionObject::length() const {
    return read(session_.get(), &PlayerSession::length);
}

// Read from the engine at each call, not from a published field, and 0 without a session.
int LiveSessionObject::fit() const {
    return session_ ? rawValue(session_->engine.fitMode()) : 0;
}

void LiveSessionObject::setFit(int mode) {
    if (!session_) return;
    // The view passes a plain number, so it is brought into the range of known modes before the
    // engine gets it.
    session_->engine.setFitMode(FitModeSetting::clamped(mode));
    // The fit mode has no entry in eachField(), so the signal must be sent by hand. It fires even
    // when the mode stays the same; a change made directly on the engine sends none from here.
    emit fitChanged();
}

bool LiveSessionObject::favOn() const {
    return read(session_.get(), &LiveSession::favOn);
}

QVariant LiveSessionObject::event() const {
    return read(session_.get(), &LiveSession::event);
}

QVariant LiveSessionObject::nextEvent() const {
    return read(session_.get(), &LiveSession::nextEvent);
}

bool LiveSessionObject::identityResolved() const {
    return read(session_.get(), &LiveSession::identityResolved);
}

// The published list as it stands; chips() instead asks the session for the list it computes.
QStringList LiveSessionObject::cachedChips() const {
    return read(session_.get(), &LiveSession::cachedChips);
}

bool LiveSessionObject::osdVisible() const {
    return read(session_.get(), &LiveSession::osdVisible);
}

QVariant LiveSessionObject::badge() const {
    return read(session_.get(), &LiveSession::badge);
}

bool LiveSessionObject::everPlayed() const {
    return read(session_.get(), &LiveSession::everPlayed);
}

bool LiveSessionObject::connectCard() const {
    return read(session_.get(), &LiveSession::connectCard);
}

bool LiveSessionObject::noAnswer() const {
    return read(session_.get(), &LiveSession::noAnswer);
}

bool LiveSessionObject::locked() const {
    return read(session_.get(), &LiveSession::locked);
}

bool LiveSessionObject::lockBadge() const {
    return read(session_.get(), &LiveSession::lockBadge);
}

bool LiveSessionObject::recentPanel() const {
    return read(session_.get(), &LiveSession::recentPanel);
}

bool LiveSessionObject::subsPanel() const {
    return read(session_.get(), &LiveSession::subsPanel);
}

// This is the published field; the row numbers playRecent() takes count in recentRows() instead.
QVariantList LiveSessionObject::recent() const {
    return read(session_.get(), &LiveSession::recent);
}

bool LiveSessionObject::archivePanel() const {
    return read(session_.get(), &LiveSession::archivePanel);
}

bool LiveSessionObject::archivePaused() const {
    return read(session_.get(), &LiveSession::archivePaused);
}

QVariantMap LiveSessionObject::nowTitles() const {
    return read(session_.get(), &LiveSession::nowTitles);
}

QVariant LiveSessionObject::linkText() const {
    return read(session_.get(), &LiveSession::linkText);
}

int LiveSessionObject::linkStalls() const {
    return read(session_.get(), &LiveSession::linkStalls);
}

QVariantMap LiveSessionObject::quality() const {
    return read(session_.get(), &LiveSession::quality);
}

bool LiveSessionObject::barsPill() const {
    return read(session_.get(), &LiveSession::barsPill);
}

bool LiveSessionObject::refusalStopped() const {
    return read(session_.get(), &LiveSession::refusalStopped);
}

QVariant LiveSessionObject::statusSentence() const {
    return read(session_.get(), &LiveSession::statusSentence);
}

QVariant LiveSessionObject::httpCode() const {
    return read(session_.get(), &LiveSession::httpCode);
}

QVariant LiveSessionObject::debugLastHttp() const {
    return read(session_.get(), &LiveSession::debugLastHttp);
}

int LiveSessionObject::debugErrors() const {
    return read(session_.get(), &LiveSession::debugErrors);
}

int LiveSessionObject::debugOpens() const {
    return read(session_.get(), &LiveSession::debugOpens);
}

QVariant LiveSessionObject::sourceChId() const {
    return read(session_.get(), &LiveSession::sourceChId);
}

// playArchiveRow() takes its row numbers from this same field, so the view must count rows in the
// order given here.
QVariantList LiveSessionObject::archiveRowsCache() const {
    return read(session_.get(), &LiveSession::archiveRowsCache);
}

QVariant LiveSessionObject::stallCard() const {
    return read(session_.get(), &LiveSession::stallCard);
}

// The report sheet listens to this property's signal too, but reads the box from the session
// itself, not through this converted value.
QVariant LiveSessionObject::reportBox() const {
    return read(session_.get(), &LiveSession::reportBox);
}

// Computed by the session on request, so the view learns of a change only through the two
// chipsChanged entries in eachField(). A further input to the chips would need an entry there as
// well.
QStringList LiveSessionObject::chips() const {
    return session_ ? variantOf(session_->chips()) : QStringList();
}

// Goes through the session's own method and doesn't write the published field directly, so
// whatever the session ties to showing or hiding still happens.
void LiveSessionObject::setOsdVisible(bool visible) {
    if (session_) session_->setOsdVisible(visible);
}

void LiveSessionObject::tapVideo() {
    if (session_) session_->tapVideo();
}

void LiveSessionObject::relock() {
    if (session_) session_->relock();
}

void LiveSessionObject::openRecent() {
    if (session_) session_->openRecent();
}

// Asked of the session anew at each call, so two calls may differ in length or order.
QVariantList LiveSessionObject::recentRows() const {
    return session_ ? variantOf(session_->recentRows()) : QVariantList();
}

void LiveSessionObject::playRecent(int row) {
    if (!session_ || row < 0) return;
    const std::vector<RecentChannel> rows = session_->recentRows();
    // The list is fetched again here and may have become shorter since the view drew it, so the
    // row is checked against the fresh one: with three rows, 2 is the last that passes and 3 does
    // nothing. A row for which the session finds no channel is passed over too.
    if (static_cast<size_t>(row) >= rows.size()) return;
    // A copy: the command may replace the session.
    if (const std::optional<Channel> channel = session_->recentChannel(rows[static_cast<size_t>(row)]))
        play_(*channel);
}

void LiveSessionObject::openArchivePanel() {
    if (session_) session_->openArchivePanel();
}

void LiveSessionObject::clearArchivePanel() {
    // Writes the published field directly, so the view hears of it through the subscription made
    // in bind(), the same way as for a change made by the session.
    if (session_) session_->archivePanel.set(false);
}

void LiveSessionObject::clearRecentPanel() {
    if (session_) session_->recentPanel.set(false);
}

void LiveSessionObject::refreshBarsPill() {
    if (session_) session_->refreshBarsPill();
}

void LiveSessionObject::archiveNudge(double seconds) {
    if (session_) session_->archiveNudge(seconds);
}

void LiveSessionObject::archiveTogglePause() {
    if (session_) session_->archiveTogglePause();
}

void LiveSessionObject::archiveScrub(double fraction) {
    if (session_) session_->archiveScrub(fraction);
}

void LiveSessionObject::playArchiveRow(int row) {
    if (!session_ || row < 0) return;
    // A copy of the rows, so the event handed to playCatchUp() stays valid even if starting it
    // replaces the cache. The row is checked against this copy, as the cache may have changed
    // since the view drew it.
    const std::vector<EpgEvent> rows = session_->archiveRowsCache();
    if (static_cast<size_t>(row) >= rows.size()) return;
    session_->playCatchUp(rows[static_cast<size_t>(row)], std::nullopt);
}

void LiveSessionObject::reportBoxMore() {
    if (session_) session_->reportBoxMore();
}

// The report sheet ends here in two cases: when it is closed, and when the report is switched off,
// after the preference is written.
void LiveSessionObject::reportBoxClosed() {
    if (session_) session_->reportBoxClosed();
}

bool LiveSessionObject::activateCard() {
    // False both without a session and when the session's own call returns false; the caller can't
    // tell the two apart.
    return session_ && session_->activateCard();
}

} // namespace ondrel
