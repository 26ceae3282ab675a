/*
 * Works out option lists, the published state, seek targets and display texts from plain
 * arguments. Nothing here touches the player or a controller's members, so no order of calls is
 * needed. Where a length, surface or description is missing, the result is no value, an empty list
 * or a wait, and the caller decides what follows.
 */
#include "app/engine/PlayerController.h"
#include "core/engine/TrackInfo.h"
#include "core/trace/Trace.h"

#include <cmath>
#include <cstdlib>

namespace ondrel {
namespace {

const QChar kTimes(0x00D7);

// The first piece of a track description split at ",", empty when there is none or the
// description is the placeholder.
QString firstPart(const QString& description) {
    if (description == QStringLiteral("\u2013")) return {};
    // Empty pieces are skipped, so a leading comma does no harm: "H264 1920×1080, 25 fps" gives
    // "H264 1920×1080".
    const QStringList pieces = description.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.front();
}

} // namespace

QStringList PlayerController::instanceOptions() {
    // Quiet: the decoder library writes nothing of its own to the terminal; the library's
    // messages still reach the log callback.
    return {QStringLiteral("--no-volume-save"), QStringLiteral("--quiet")};
}

QStringList PlayerController::mediaOptions(bool live) {
    // Live streams get half the buffer, 1500 ms against 3000 ms, and are the ones that reconnect.
    return {
        live ? QStringLiteral(":network-caching=1500") : QStringLiteral(":network-caching=3000"),
        QStringLiteral(":http-user-agent=OndrelPlayer/linux"),
        // A flag option takes its value from the "no-" prefix; "=0" would still switch it on.
        live ? QStringLiteral(":http-reconnect") : QStringLiteral(":no-http-reconnect"),
    };
}

QString PlayerController::rawText(State state) {
    switch (state) {
    case State::idle:
        return QStringLiteral("idle");
    case State::opening:
        return QStringLiteral("opening");
    case State::buffering:
        return QStringLiteral("buffering");
    case State::playing:
        return QStringLiteral("playing");
    case State::paused:
        return QStringLiteral("paused");
    case State::error:
        return QStringLiteral("error");
    case State::ended:
        break;
    }
    return QStringLiteral("ended");
}

PlayerController::State PlayerController::mappedState(int vlcState, bool playerPlaying, State current) {
    switch (vlcState) {
    case VlcState::stopped:
        // A stop before anything was opened stays idle; from every other state it reads as ended.
        return current == State::idle ? State::idle : State::ended;
    case VlcState::opening:
        return State::opening;
    case VlcState::buffering:
        // Buffering notifications can also arrive during playback or a pause, so the player's own
        // answer wins first and a pause is kept; otherwise the state would flicker.
        if (playerPlaying) return State::playing;
        return current == State::paused ? State::paused : State::buffering;
    case VlcState::ended:
        return State::ended;
    case VlcState::error:
        return State::error;
    case VlcState::playing:
        return State::playing;
    case VlcState::paused:
        return State::paused;
    default:
        return current;
    }
}

PlayerController::ResumeAction PlayerController::resumeAction(int64_t pendingStartMs, int64_t lengthMs) {
    // Waits while there is no resume position or the length is still unknown. With a length of
    // 3,600,000, a position of 3,589,999 seeks and 3,590,000 is dropped; media of 10 seconds or
    // less always drops.
    if (pendingStartMs < 1 || lengthMs < 1) return ResumeAction::wait;
    // A resume into the last 10 seconds is dropped: the media plays from its start.
    return pendingStartMs < lengthMs - 10'000 ? ResumeAction::seek : ResumeAction::drop;
}

bool PlayerController::timeMoved(int64_t timeMs, int64_t lengthMs, int64_t publishedTimeMs,
                                 int64_t publishedLengthMs) {
    // Small steps are held back in both directions: from a published 10,000, a time of 10,499 is
    // ignored and 10,500 passes. A changed length passes at once.
    return std::llabs(timeMs - publishedTimeMs) > 499 || lengthMs != publishedLengthMs;
}

std::optional<int64_t> PlayerController::skipTarget(int64_t timeMs, int64_t lengthMs, int seconds) {
    if (lengthMs <= 0) return std::nullopt;
    // Widened to 64 bits before multiplying, so a large number of seconds cannot overflow an int.
    const int64_t target = timeMs + static_cast<int64_t>(seconds) * 1000;
    // Stays one second short of the end: at 55,000 of 60,000, a skip of 10 gives 59,000. The lower
    // bound is applied last, so media shorter than a second yields 0 and not a negative time.
    return std::max<int64_t>(0, std::min(target, lengthMs - 1000));
}

std::optional<QString> PlayerController::fitGeometry(QSizeF surface) {
    const long width = std::lround(surface.width());
    const long height = std::lround(surface.height());
    // Tested after rounding, so a side of 0.4 counts as 0 and gives no geometry.
    if (width < 1 || height < 1) return std::nullopt;
    return QString::number(width) + QLatin1Char(':') + QString::number(height);
}

QStringList PlayerController::techChips(const QString& video, const QString& audio, bool settled) {
    const QString videoPart = firstPart(video);
    const QString audioPart = firstPart(audio);
    // Until the descriptions are settled both parts must be there, so no half-filled list comes
    // out; afterwards whatever exists is used.
    if (!settled && (videoPart.isEmpty() || audioPart.isEmpty())) return {};

    const QStringList words = videoPart.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList chips;
    for (const QString& word : words) {
        if (!word.contains(kTimes)) continue;
        // Only the first word with a size counts, valid or not.
        const QStringList sides = word.split(kTimes, Qt::SkipEmptyParts);
        bool read = false;
        // The height is the last side: "1920×1080" gives "1080p", while text that is not a whole
        // number adds no chip.
        const int height = sides.isEmpty() ? 0 : sides.back().toInt(&read);
        if (read && height >= 1) chips << QString::number(height) + QLatin1Char('p');
        break;
    }
    // The first word is taken as a name only if it holds no size, and follows the height: "h264
    // 1920×1080" with "aac" gives 1080p, H264, AAC.
    if (!words.isEmpty() && !words.front().contains(kTimes)) chips << words.front().toUpper();
    const QStringList audioWords = audioPart.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!audioWords.isEmpty()) chips << audioWords.front().toUpper();
    chips.removeAll(QString());
    return chips;
}

QString PlayerController::masked(const QUrl& url) {
    QStringList parts = url.path().split(QLatin1Char('/'));
    static const QStringList kinds{QStringLiteral("live"), QStringLiteral("movie"), QStringLiteral("series"),
                                   QStringLiteral("timeshift")};
    if (parts.size() > 3 && kinds.contains(parts[1])) {
        parts[2] = QStringLiteral("***");
        parts[3] = QStringLiteral("***");
    }
    // Rebuilt from scheme, host, port and path alone, so user info, query and fragment do not get
    // into the text.
    QString text = url.scheme() + QStringLiteral("://") + url.host();
    if (url.port() != -1) text += QLatin1Char(':') + QString::number(url.port());
    text += parts.join(QLatin1Char('/'));
    // The trace's own masking on top: it also hides the account of the other Xtream address
    // forms (the short live form /<user>/<password>/<id>, other letter cases).
    return QString::fromStdString(trace::maskUrl(text.toStdString()));
}

std::vector<PlayerController::TrackEntry> PlayerController::trackEntries(const TrackChoices& choices,
                                                                         bool dropSwitchOff) {
    std::vector<TrackEntry> entries;
    // Indexes and names are paired by position; if one list is longer, its surplus is left out.
    const size_t count = std::min(choices.indexes.size(), choices.names.size());
    for (size_t i = 0; i < count; ++i) {
        // A negative index marks the switch-off entry.
        if (dropSwitchOff && choices.indexes[i] < 0) continue;
        entries.push_back({choices.indexes[i], QString::fromStdString(choices.names[i])});
    }
    return entries;
}

} // namespace ondrel
