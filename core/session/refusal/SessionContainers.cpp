/*
 * Ties the remembered container of a channel to the live session and probes sources that gave no
 * media. A probe starts on the main thread, reads on the worker and returns to the main thread,
 * where its class may open the other container or set a later reopen. Services and session
 * callbacks sit in one shared Link, which lets a late result find out whether the rules still
 * exist. attach() must come before a probe, which does nothing without the session's facts.
 */
#include "core/session/refusal/SessionContainers.h"

#include "core/base/Clock.h"
#include "core/engine/StreamAddress.h"
#include "core/text/Ascii.h"

#include <utility>

namespace ondrel {

struct SessionContainers::Link {
    Services services;
    ContainerSessionLink session;
};

SessionContainers::SessionContainers(Preferences& prefs, Services services)
    : memory_(prefs, services.clock)
    , link_(std::make_shared<Link>(Link{std::move(services), {}})) {}

SessionContainers::~SessionContainers() = default;

void SessionContainers::attach(ContainerSessionLink session) {
    link_->session = std::move(session);
}

std::string SessionContainers::urlFor(int64_t playlistId, const std::string& channelId,
                                      const std::string& url) {
    return memory_.urlFor(playlistId, channelId, url);
}

void SessionContainers::played(int64_t playlistId, const std::string& channelId, const std::string& ownUrl,
                               const std::string& playedUrl) {
    // Only success in the swapped container is remembered. An address that ends in neither
    // container has no counterpart, and an empty optional never equals a string, so it stops here
    // too.
    if (NonMediaBody::otherContainerUrl(ownUrl) != playedUrl) return;
    // Also renews the seven days when the memory itself chose the address.
    if (const std::optional<ContainerMemory::C> container = ContainerMemory::containerOf(playedUrl))
        memory_.remember(playlistId, channelId, *container);
}

void SessionContainers::forget(int64_t playlistId, const std::string& channelId) {
    memory_.forget(playlistId, channelId);
}

bool SessionContainers::failed(int64_t playlistId, const std::string& channelId, const std::string& ownUrl,
                               const std::string& failedUrl, std::optional<int> httpCode) {
    return memory_.sourceFailed(playlistId, channelId, ownUrl, failedUrl, httpCode);
}

void SessionContainers::probeNonMedia(const std::string& url) {
    // The playable form is what gets fetched, while the raw address travels along because
    // applyProbe() compares it with the session's raw one.
    const std::string playable = StreamAddress::playable(url);
    if (!StreamAddress::wellFormed(playable) ||
        !text::startsWithIgnoringAsciiCase(StreamAddress::parts(playable).scheme, "http"))
        return;
    Link& link = *link_;
    if (!link.session.facts || !link.services.background || !link.services.main) return;
    const std::optional<ContainerSessionLink::Facts> facts = link.session.facts();
    if (!facts) return;
    // Everything is captured by value, since the worker may run after this call has returned or
    // the object is gone. The channel id is the one at the start of the probe.
    link.services.background([weak = std::weak_ptr<Link>(link_), playable, url, channelId = facts->channelId,
                              http = link.services.http, timeout = link.services.probeTimeoutSec,
                              main = link.services.main] {
        // A probe that fails gives no body, which is classed EMPTY and leads to no step.
        const NonMediaBody::Cls cls = NonMediaBody::classify(NonMediaBody::probe(playable, timeout, http));
        main([weak, url, channelId, cls] {
            // The link is locked only inside the main-thread task, so the worker never extends its
            // life.
            if (const std::shared_ptr<Link> alive = weak.lock()) applyProbe(*alive, url, channelId, cls);
        });
    });
}

void SessionContainers::applyProbe(Link& link, const std::string& probedUrl, const std::string& channelId,
                                   NonMediaBody::Cls cls) {
    // A tune, a start or a new source since the probe began makes its answer stale.
    const std::optional<ContainerSessionLink::Facts> facts =
        link.session.facts ? link.session.facts() : std::nullopt;
    // The address is compared as well as the channel, because one channel can move to another
    // source while the probe waits.
    if (!facts || facts->channelId != channelId || facts->everProgressed || facts->currentRaw != probedUrl)
        return;
    if (link.services.systemLog)
        link.services.systemLog("OndrelPlayer govde: " + std::string(NonMediaBody::name(cls)));
    switch (NonMediaBody::move(cls, probedUrl)) {
    case NonMediaBody::Move::otherContainer:
        if (const std::optional<std::string> other = NonMediaBody::otherContainerUrl(probedUrl))
            if (link.session.openOther) link.session.openOther(*other);
        break;
    case NonMediaBody::Move::retryAfter2s:
        // The callback takes a point in wall time, not a delay: at 10000 ms the reopen is set for
        // 12000.
        if (link.session.reopenAt)
            link.session.reopenAt(link.services.clock.wallMs() + NonMediaBody::limitRetryMs);
        break;
    case NonMediaBody::Move::none:
        break;
    }
}

} // namespace ondrel
