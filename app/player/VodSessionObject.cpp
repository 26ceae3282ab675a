/*
 * Presents a film session to the overlay by forwarding in both directions. bind() subscribes one
 * handler to the session's published fields; on an assignment it emits changed, and the views then
 * call the getters again, which read the session afresh and cache nothing. Commands pass straight
 * to the session, whose assignments come back along the same path. While no session is bound,
 * getters give a neutral value and commands do nothing; clock() works without one.
 */
#include "app/player/VodSessionObject.h"

#include "core/session/overlay/PlayerText.h"
#include "core/session/vod/VodSession.h"
#include "core/vod/VodTitle.h"

namespace ondrel {
namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// The inverse of panelOf(): both must know the same words, and no open panel reads as the empty
// text.
QString panelName(const std::optional<VodSession::Panel>& panel) {
    if (!panel) return {};
    switch (*panel) {
    case VodSession::Panel::list:
        return QStringLiteral("list");
    case VodSession::Panel::audio:
        return QStringLiteral("audio");
    case VodSession::Panel::subs:
        return QStringLiteral("subs");
    }
    return {};
}

// The match is exact and case-sensitive. The empty text and any unknown word give nullopt, which
// setPanel() stores as no panel and openPanel() ignores.
std::optional<VodSession::Panel> panelOf(const QString& name) {
    if (name == QLatin1String("list")) return VodSession::Panel::list;
    if (name == QLatin1String("audio")) return VodSession::Panel::audio;
    if (name == QLatin1String("subs")) return VodSession::Panel::subs;
    return std::nullopt;
}

} // namespace

VodSessionObject::VodSessionObject(QObject* parent)
    : QObject(parent) {}

// Members are destroyed in reverse order of declaration, so the subscriptions end while session_
// still holds the session.
VodSessionObject::~VodSessionObject() = default;

void VodSessionObject::bind(std::shared_ptr<VodSession> session) {
    if (session == session_) return;
    // The old subscriptions go first, while the old session is still held; the assignment below
    // may release its last reference.
    subscriptions_.clear();
    session_ = std::move(session);
    if (session_) {
        VodSession& s = *session_;
        // Each published field has its own Subscription type. Keeping it as shared_ptr<void> lets
        // one vector hold them all, and the pointer still runs the right destructor.
        const auto follow = [this](auto& published) {
            using Subscription = typename std::remove_reference_t<decltype(published)>::Subscription;
            subscriptions_.push_back(
                std::make_shared<Subscription>(published.subscribe([this](const auto&) { emit changed(); })));
        };
        follow(s.item);
        follow(s.episode);
        follow(s.osdVisible);
        follow(s.loading);
        follow(s.errorText);
        follow(s.paused);
        // Each assignment of the position makes the bound properties read again, so the getters
        // must stay cheap.
        follow(s.position);
        follow(s.duration);
        follow(s.seekTarget);
        follow(s.wantsExit);
        follow(s.panel);
        follow(s.audioTracks);
        follow(s.subTracks);
        follow(s.audioSel);
        follow(s.subSel);
        follow(s.toast);
        follow(s.techChips);
        follow(s.fit);
        follow(s.favOn);
    }
    // Emitted after session_ is replaced, so readers see the new session, or the defaults when
    // none is bound.
    emit changed();
}

QString VodSessionObject::title() const {
    if (!session_) return {};
    if (const auto& ep = session_->episode()) return qt(ep->tag() + "  |  " + ep->displayTitle());
    return qt(VodTitle::clean(session_->item().name));
}

QString VodSessionObject::subtitleText() const {
    return session_ ? qt(session_->subtitleText()) : QString();
}

QString VodSessionObject::poster() const {
    if (!session_) return {};
    // A missing poster and an empty one are treated alike: the episode falls back to the poster of
    // the item, and then to the empty text.
    if (const auto& ep = session_->episode(); ep && ep->poster && !ep->poster->empty())
        return qt(*ep->poster);
    return qt(session_->item().poster.value_or(""));
}

QStringList VodSessionObject::techChips() const {
    QStringList out;
    if (session_)
        for (const std::string& chip : session_->techChips())
            out.push_back(qt(chip));
    return out;
}

bool VodSessionObject::isSeries() const {
    return session_ && session_->isSeries();
}

bool VodSessionObject::hasPrevious() const {
    // An unknown index counts as 0, the first place, and so gives false just as the first episode
    // does.
    return session_ && session_->index().value_or(0) > 0;
}

bool VodSessionObject::hasNext() const {
    if (!session_ || !session_->detail) return false;
    const std::optional<size_t> i = session_->index();
    // With 10 episodes, index 8 gives 9 < 10 and true, index 9 gives 10 < 10 and false. Adding on
    // the left avoids size() - 1, which would wrap around on an empty list.
    return i && *i + 1 < session_->detail->allEpisodes().size();
}

bool VodSessionObject::paused() const {
    return session_ && session_->paused();
}

bool VodSessionObject::loading() const {
    return session_ && session_->loading();
}

QString VodSessionObject::errorText() const {
    return session_ ? qt(session_->errorText().value_or("")) : QString();
}

QString VodSessionObject::toast() const {
    return session_ ? qt(session_->toast().value_or("")) : QString();
}

bool VodSessionObject::osdVisible() const {
    return session_ && session_->osdVisible();
}

bool VodSessionObject::wantsExit() const {
    return session_ && session_->wantsExit();
}

double VodSessionObject::position() const {
    return session_ ? session_->position() : 0;
}

double VodSessionObject::duration() const {
    return session_ ? session_->duration() : 0;
}

QString VodSessionObject::panel() const {
    return session_ ? panelName(session_->panel()) : QString();
}

void VodSessionObject::setPanel(const QString& panel) {
    if (session_) session_->panel.set(panelOf(panel));
}

bool VodSessionObject::favOn() const {
    return session_ && session_->favOn();
}

int VodSessionObject::fit() const {
    return session_ ? session_->fit() : 0;
}

void VodSessionObject::togglePause() {
    if (session_) session_->togglePause();
}

void VodSessionObject::nudge(double seconds) {
    if (session_) session_->nudge(seconds);
}

void VodSessionObject::scrub(double fraction) {
    if (session_) session_->scrub(fraction);
}

void VodSessionObject::cycleFit() {
    if (session_) session_->cycleFit();
}

void VodSessionObject::step(int delta) {
    if (session_) session_->step(delta);
}

void VodSessionObject::openPanel(const QString& panel) {
    if (const std::optional<VodSession::Panel> p = panelOf(panel); session_ && p) session_->openPanel(*p);
}

void VodSessionObject::showDisplay() {
    if (session_) session_->showDisplay();
}

void VodSessionObject::hideDisplay() {
    if (session_) session_->hideDisplay();
}

void VodSessionObject::toggleFavorite() {
    if (session_) session_->toggleFavorite();
}

QString VodSessionObject::clock(double seconds) const {
    return qt(PlayerText::clock(seconds));
}

} // namespace ondrel
