/*
 * Drives an unattended self-test run through a KanitTarget and writes what it finds to the trace.
 * afterList() applies the list switches at once and schedules the playback, zap and catch-up steps
 * through after(). finish() schedules closing() and end(), and end() logs the last facts, stops
 * playback and quits. Delays count from the moment of scheduling, so a step scheduled by another
 * step adds its delay to the first one's.
 */
#include "core/program/KanitDriver.h"

#include "core/base/NumberText.h"
#include "core/program/Kanit.h"
#include "core/trace/Trace.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <string_view>

namespace ondrel {
namespace {

// The literal is split because a hex escape takes in every hex digit that follows: in one piece,
// 'f' and 'a' would belong to the escape.
constexpr std::string_view kFavPrefix = "\x01"
                                        "fav:";

std::string joined(const std::vector<std::string>& items, size_t first, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < items.size() && i < first; ++i) {
        if (i > 0) out += separator;
        out += trace::clipped(items[i]);
    }
    return out;
}

std::string yesNo(bool value) {
    return value ? "true" : "false";
}

// The list id of a favourites key whose part after "fav:" reads as an integer.
std::optional<int64_t> favListId(const std::string& key) {
    // The prefix must stand at the very start: byte 1, then "fav:" at index 1, then the number
    // from index 5. A group name that merely contains "fav:" gives none.
    const size_t at = key.find("fav:");
    if (key.empty() || key[0] != '\x01' || at != 1) return std::nullopt;
    return numtext::readInteger(std::string_view(key).substr(at + 4));
}

std::string favKey(int64_t listId) {
    return std::string(kFavPrefix) + std::to_string(listId);
}

bool inList(const KanitTarget& target, const Channel& row, const FavList& list) {
    const auto& mem = target.favMem();
    const auto found = mem.find(row.id);
    return found != mem.end() && found->second.contains(list.id.value_or(-1));
}

std::string nameOr(const std::optional<Channel>& channel) {
    return channel ? trace::clipped(channel->name) : "-";
}

} // namespace

KanitDriver::KanitDriver(Kanit& kanit, TimerSource& timers)
    : kanit_(kanit)
    , timers_(timers) {}

// Negative delays become 0, and seconds are rounded to whole milliseconds, so 0.5 gives 500. A
// waiting step does not keep the target alive; a running one does, so the target cannot vanish
// halfway through it.
void KanitDriver::after(double seconds, const Target& target, Step step) {
    const auto ms = std::chrono::milliseconds(std::llround(std::max(seconds, 0.0) * 1000));
    steps_.push_back(timers_.once(ms, [weak = std::weak_ptr<KanitTarget>(target), step = std::move(step)] {
        if (const Target held = weak.lock()) step(held);
    }));
}

void KanitDriver::afterList(const Target& target) {
    if (!kanit_.on() || !target) return;
    KanitTarget& model = *target;
    const KanitSwitches& s = kanit_.switches();
    const Kanit::Env& env = kanit_.env();

    // The tab switch is looked up when the step runs, since a shell may register it after this
    // call.
    if (s.tab)
        after(0.5, target, [this, tab = *s.tab](const Target&) {
            if (kanit_.setTab()) kanit_.setTab()(tab);
        });
    if (s.country) {
        model.setCountryOn(true);
        model.pickCountry(*s.country);
    }
    if (s.groups) model.showGroupRows();
    if (s.liveSort) {
        model.setLiveSort(*s.liveSort);
        Kanit::log(std::string("CANLI_SIRALA ") + raw(*s.liveSort) +
                   " ilk=" + joined(model.visibleNames(), 3, " | "));
    }
    // Position 0 is the first group, and one past the end is ignored. The name is copied because
    // groups() returns a reference into the model that the move may change.
    if (s.moveGroup && *s.moveGroup < static_cast<int64_t>(model.groups().size())) {
        const std::string moved = model.groups()[static_cast<size_t>(*s.moveGroup)];
        model.startMove(moved);
        model.dropMoveFirst();
        Kanit::log("TASI " + trace::clipped(moved) + " ilk=" + joined(model.groups(), 3, " | "));
    }

    // Row numbers below count only real channels; separators are left out.
    std::vector<Channel> rows;
    for (const Channel& c : model.channels())
        if (!c.isSeparator) rows.push_back(c);
    if (s.multiFav) favourites(model, rows, *s.multiFav);

    if (s.fullWindow) after(3.0, target, [](const Target& t) { t->setFullscreen(true); });
    if (s.zap) after(6.0, target, [this, k = *s.zap](const Target& t) { zapStep(t, k); });

    // The base row as written: a negative row plays nothing and leaves no previous channel.
    const auto kanal = env.find("ONDREL_KANIT_KANAL");
    // KANAL is read again here because channelRow stays 0 for a negative number. A missing or
    // unreadable value also gives row 0.
    const int64_t n = kanal == env.end() ? 0 : numtext::readInteger(kanal->second).value_or(0);
    const auto count = static_cast<int64_t>(rows.size());
    // A requested tab, even an unknown one, or ACILIS equal to "1" suppresses this first playback;
    // so does a row past the end.
    if (!s.tabSet && s.acilis != std::optional<std::string>("1") && n >= 0 && n < count)
        model.play(rows[static_cast<size_t>(n)]);
    if (s.guide) after(2.0, target, [](const Target& t) { t->setGuideOpen(true); });
    // Switches away and back, which needs two more rows: with row 0 of three, row 2 plays at two
    // seconds and row 0 again at four. The steps copy their channels because rows is gone by then.
    if (s.previous && n >= 0 && n + 2 < count) {
        after(2.0, target, [row = rows[static_cast<size_t>(n + 2)]](const Target& t) { t->play(row); });
        after(4.0, target, [row = rows[static_cast<size_t>(n)]](const Target& t) { t->play(row); });
    }
    if (s.archive)
        after(4.0, target, [this, archive = *s.archive](const Target& t) { catchUpStep(t, archive); });
    finish(target);
}

// With several lists, fills the first list and "Sport", then moves "Sport" to the front and
// selects it. The FAV line is written in either mode.
void KanitDriver::favourites(KanitTarget& model, const std::vector<Channel>& rows, bool multi) {
    model.setMultiFavLists(multi);
    model.loadFavs();
    model.refreshCountryIndex();
    if (multi) {
        const std::vector<FavList> picker = model.pickerLists();
        const auto named = [](const FavList& list) { return list.name == "Sport"; };
        if (std::none_of(picker.begin(), picker.end(), named)) model.createFavList("Sport");
        // Read after the possible creation, so that a "Sport" list just made can be found; without
        // one, nothing is toggled or moved.
        const std::vector<FavList> lists = model.favLists();
        const auto sport = std::find_if(lists.begin(), lists.end(), named);
        if (sport != lists.end()) {
            const FavList first = lists.front();
            const FavList sportList = *sport;
            // Rows 0 to 2 are meant for the first list, rows 1 and 2 for "Sport". Rows already in
            // the list are skipped, so a repeated run does not toggle them back.
            for (size_t i = 0; i < 3 && i < rows.size(); ++i)
                if (!inList(model, rows[i], first)) model.toggle(rows[i], first);
            for (size_t i = 1; i < 3 && i < rows.size(); ++i)
                if (!inList(model, rows[i], sportList)) model.toggle(rows[i], sportList);
            const std::string key = favKey(sportList.id.value_or(0));
            model.startMove(key);
            model.dropMoveFirst();
            model.setGroup(key);
        }
    }

    std::vector<std::string> lists;
    for (const FavList& list : model.favLists()) {
        const auto counted = model.favCounts().find(list.id.value_or(0));
        const int64_t n = counted == model.favCounts().end() ? 0 : counted->second;
        lists.push_back((list.name.empty() ? model.text("I18n.favoriten") : list.name) + "=" +
                        std::to_string(n));
    }
    std::vector<std::string> shown;
    for (const std::string& id : model.shownGroupIds())
        shown.push_back(favListId(id) ? "★" + model.favLabel(id) : id);
    const std::optional<std::string> group = model.group();
    const std::string selected = !group ? "Alle" : favListId(*group) ? model.favLabel(*group) : *group;
    Kanit::log(std::string("FAV kip=") + (model.multiFavLists() ? "coklu" : "tek") +
               " listeler=" + joined(lists, lists.size(), ",") + " satirlar=" + joined(shown, 4, " | ") +
               " secili=" + selected + " kanal=" + std::to_string(model.visibleNames().size()));
}

// Zaps one channel at a time: -3 calls zap(-1) three times. The playing name is taken first,
// because the second line, two seconds later, sets it beside what plays by then.
void KanitDriver::zapStep(const Target& target, int64_t steps) {
    const std::string before = nameOr(target->playing());
    for (int64_t i = 0; i < std::llabs(steps); ++i)
        target->zap(steps > 0 ? 1 : -1);
    const auto session = target->session();
    Kanit::log("ZAP " + std::to_string(steps) +
               " bekleyen=" + (session ? trace::clipped(session->channel.name) : "-"));
    after(2.0, target, [before](const Target& t) {
        const auto now = t->session();
        const std::string group = now && now->channel.grp ? trace::clipped(*now->channel.grp) : "-";
        const std::string neighbours = now && now->neighbours ? trace::clipped(now->neighbours->first) + "|" +
                                                                    trace::clipped(now->neighbours->second)
                                                              : "-|-";
        Kanit::log("ZAP " + before + " -> " + nameOr(t->playing()) +
                   " oturum=" + (now ? trace::clipped(now->channel.name) : "-") + " grup=" + group +
                   " komsu=" + neighbours + " durum=" + t->player().state);
    });
}

// Plays the nth newest programme that the archive can play: with starts 100, 300 and 200 and n =
// 2, the order is 300, 200, 100 and the one at 200 plays. The switch drops values below 1, so n -
// 1 is a valid index once the upper bound is checked.
void KanitDriver::catchUpStep(const Target& target, int64_t n) {
    const std::optional<Channel> channel = target->playing();
    if (!channel) {
        Kanit::log("ARSIV kanal yok");
        return;
    }
    const int64_t now = target->nowSec();
    std::vector<EpgEvent> playable;
    for (const EpgEvent& event : target->programs())
        if (target->archivePlayable(event, *channel, now)) playable.push_back(event);
    std::stable_sort(playable.begin(), playable.end(),
                     [](const EpgEvent& a, const EpgEvent& b) { return a.startSec > b.startSec; });
    Kanit::log("REHBER program=" + std::to_string(target->programs().size()) +
               " arsivlik=" + std::to_string(playable.size()));
    if (n > static_cast<int64_t>(playable.size())) {
        Kanit::log("ARSIV yok");
        return;
    }
    target->playCatchUp(*channel, playable[static_cast<size_t>(n - 1)]);
    // This step itself runs at about four seconds, so the exit falls at about ten and the seek at
    // about twelve, ahead of closing() at 13 in a run of default length.
    if (kanit_.switches().archiveExit)
        after(6.0, target, [](const Target& t) {
            t->closeFullscreen();
            Kanit::log("ARSIV cikis fullscreen=" + yesNo(t->fullscreen()));
        });
    if (const auto seek = kanit_.switches().archiveSeek)
        after(8.0, target, [seconds = *seek](const Target& t) {
            const auto session = t->session();
            Kanit::log("ARSIV once konum=" + std::to_string(position(session)) +
                       " sure=" + std::to_string(duration(session)));
            if (session) t->archiveNudge(seconds);
        });
}

// A null target returns before the claim is used up, so a later call can still schedule the end.
// The default 15 seconds put closing() at 13 and end() at 15; a run under two seconds puts
// closing() at 0, still scheduled ahead of end().
void KanitDriver::finish(const Target& target) {
    if (!target || !kanit_.claimFinishing()) return;
    const double seconds = kanit_.switches().runSeconds;
    after(std::max(seconds - 2, 0.0), target, [this](const Target& t) { closing(*t); });
    after(seconds, target, [this](const Target& t) { end(*t); });
}

// Requests the on-screen display and the panel ahead of the picture that end() takes. Without a
// wheel switch, or when no event could be made, there is no TEKER line.
void KanitDriver::closing(KanitTarget& target) {
    target.pokeOsd();
    if (const auto panel = kanit_.switches().panel) target.requestPanel(*panel);
    const auto lines = kanit_.switches().wheel;
    if (!lines) return;
    const auto turn = target.turnWheel(*lines);
    if (!turn) return;
    Kanit::log("TEKER satir=" + std::to_string(*lines) + " dy=" + shortest(turn->dy) +
               " ters=" + yesNo(turn->inverted) + " ses=" + std::to_string(turn->volumeBefore) + "->" +
               std::to_string(turn->volumeAfter));
}

// The order matters: the facts are read and the picture is taken before the sessions and the
// player are stopped, and the kept preferences are written back before quit().
void KanitDriver::end(KanitTarget& target) {
    const auto session = target.session();
    if (session)
        Kanit::log(
            std::string("OTURUM mod=") + (session->archive ? "arsiv" : "canli") +
            " konum=" + std::to_string(position(session)) + " sure=" + std::to_string(duration(session)) +
            " yukleniyor=" + yesNo(session->archiveLoading) + " hata=" + session->archiveError.value_or("-") +
            " son=" + std::to_string(session->recentRows));
    const KanitTarget::PlayerFacts player = target.player();
    Kanit::log("SON kanal=" + nameOr(target.playing()) +
               " grup=" + trace::clipped(target.group().value_or("Alle")) + " durum=" + player.state +
               " sure_ms=" + std::to_string(player.timeMs) + " video_out=" + yesNo(player.videoOut) +
               " boyut=" + std::to_string(player.width) + "x" + std::to_string(player.height) + " ses_izi=" +
               std::to_string(player.audioTracks) + " cikis_ses=" + std::to_string(player.outputVolume));
    if (const auto png = kanit_.switches().png) target.savePicture(*png);
    target.endSessions();
    target.stopPlayer();
    target.setFullscreen(false);
    kanit_.restorePrefs();
    target.quit();
}

int64_t KanitDriver::position(const std::optional<KanitTarget::Session>& session) {
    if (!session) return -1;
    return static_cast<int64_t>(session->seekTarget.value_or(session->position));
}

// A session without an archive event gives 0. Otherwise the engine's length counts if above zero,
// else the programme's own: start 1000 and end 4600 give 3600.
int64_t KanitDriver::duration(const std::optional<KanitTarget::Session>& session) {
    if (!session) return -1;
    if (!session->archiveEvent) return 0;
    if (session->duration && *session->duration > 0) return static_cast<int64_t>(*session->duration);
    return session->archiveEvent->endSec - session->archiveEvent->startSec;
}

std::string KanitDriver::shortest(double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, error == std::errc() ? end : buffer);
    // to_chars writes 3.0 as "3", so ".0" is added; "0.5" and "1e+30" already hold a '.' or an
    // 'e', and infinity and NaN stay as they are.
    if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

} // namespace ondrel
