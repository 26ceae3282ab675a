/*
 * Turns session values into the finished texts and fractions of the archive and live bands. Both
 * builders are pure functions of their input struct, so they can run again at each drawing. Time
 * spans and labels come from EpgClock and PlayerText, and the archive band builds its pill through
 * the shared timePill.
 */
#include "core/session/overlay/BandValues.h"

#include "core/guide/EpgClock.h"
#include "core/lists/groups/ChannelNaming.h"
#include "core/session/overlay/PlayerText.h"

#include <algorithm>

namespace ondrel::BandValues {

Archive archive(const ArchiveInput& in) {
    Archive out;
    if (in.event) {
        // A missing or zero engine duration falls back to the scheduled length. Without a
        // programme the duration stays 0, even if the engine reports one.
        out.duration = in.engineDuration && *in.engineDuration > 0
                           ? *in.engineDuration
                           : static_cast<double>(in.event->endSec - in.event->startSec);
    }
    // A pending seek replaces the engine's position, so the bar and the elapsed text both show the
    // target.
    out.position = in.seekTarget.value_or(in.enginePosition);
    // Testing the duration first avoids a division by zero; 5400 s of 3600 s gives 1.5, cut to 1.
    out.fraction = out.duration > 0 ? std::min(out.position / out.duration, 1.0) : 0.0;
    out.elapsed = PlayerText::clock(out.position);
    out.total = PlayerText::clock(out.duration);
    out.title = in.event && !in.event->title.empty() ? in.event->title : ChannelNaming::clean(in.channelName);
    if (in.event) out.timePill = timePill(*in.event, in.lang);
    return out;
}

std::string timePill(const EpgEvent& event, const std::string& lang) {
    const EpgClock::Zone zone;
    return EpgClock::DateText("EEE, dd.MM.", lang).of(event.startSec) + "  " + zone.hm(event.startSec) +
           "\u2013" + zone.hm(event.endSec);
}

Live live(const LiveInput& in) {
    Live out;
    out.title = in.now ? in.now->title : in.noInformation;
    const PlayerText::ClockTime hm = [](int64_t sec) { return EpgClock::hm(sec); };
    if (in.channel) {
        out.label = PlayerText::liveLabel(in.channel->num, in.channelName, in.now, in.unitMin, hm);
        out.logo = in.channel->logo;
        if (out.logo && out.logo->empty()) out.logo.reset();
    }
    if (in.next) out.next = PlayerText::nextLabel(*in.next, in.unitMin, hm);
    out.progress = in.now.has_value();
    if (in.now) out.share = epgProgressShare(in.now->startSec, in.now->endSec, in.nowSec);
    return out;
}

} // namespace ondrel::BandValues
