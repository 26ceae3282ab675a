/*
 * Plays back a scripted timeline as the polled state of an engine and logs the commands it
 * receives. Tests append steps, the code under test issues commands, and each tick applies the
 * steps that have fallen due by tick count or by clock. Commands are logged first and then change
 * only the values they own, so effects such as a seek landing or a pause taking hold have to be
 * scripted as steps.
 */
#include "tests/support/ScriptedEngine.h"

#include "core/base/Clock.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace ondrel::test {

ScriptedEngine::Step ScriptedEngine::firstPicture(const std::vector<MediaTrack>& audio,
                                                  const std::vector<MediaTrack>& subs) {
    // The error, stream info and luma fields stay empty, so applying this step leaves those values
    // as they were. An id of -1 stands for no selected track.
    return {.state = PlaybackState::playing(),
            .position = 1,
            .duration = 3600,
            .seekable = true,
            .firstFrame = true,
            .audioTracks = audio,
            .subtitleTracks = subs,
            .selectedAudioTrack = audio.empty() ? -1 : audio.front().id,
            .selectedSubtitleTrack = -1};
}

// Only the argument that belongs to the kind is printed. Seconds use the stream's default six
// significant digits, so 12.5 gives "seek 12.5" but 1234567 gives "seek 1.23457e+06".
std::string ScriptedEngine::Call::text() const {
    std::ostringstream out;
    switch (kind) {
    case Kind::open:
        out << "open " << (item ? item->id + " " + item->url : std::string("?"));
        break;
    case Kind::stop:
        out << "stop";
        break;
    case Kind::seek:
        out << "seek " << seconds;
        break;
    case Kind::pause:
        out << (paused ? "pause" : "resume");
        break;
    case Kind::volume:
        out << "volume " << value;
        break;
    case Kind::audioTrack:
        out << "audio " << value;
        break;
    case Kind::subtitleTrack:
        out << "subtitle " << value;
        break;
    case Kind::fit:
        out << "fit " << value;
        break;
    }
    return out.str();
}

ScriptedEngine::ScriptedEngine(const Clock* clock)
    : clock_(clock) {}

ScriptedEngine& ScriptedEngine::atTick(int64_t tick, Step step) {
    // The timeline's size before the append serves as the sequence number that later breaks ties
    // between equal times.
    timeline_.push_back(Timed{false, tick, timeline_.size(), std::move(step)});
    return *this;
}

ScriptedEngine& ScriptedEngine::atMs(int64_t monotonicMs, Step step) {
    if (!clock_) throw std::logic_error("a clock-timed step needs a clock");
    timeline_.push_back(Timed{true, monotonicMs, timeline_.size(), std::move(step)});
    return *this;
}

std::vector<std::string> ScriptedEngine::callTexts() const {
    std::vector<std::string> texts;
    for (const Call& call : calls_)
        texts.push_back(call.text());
    return texts;
}

size_t ScriptedEngine::pendingSteps() const {
    return static_cast<size_t>(
        std::count_if(timeline_.begin(), timeline_.end(), [](const Timed& timed) { return !timed.applied; }));
}

void ScriptedEngine::open(const StreamItem& item) {
    record(Call{.kind = Call::Kind::open, .item = item});
    // Volume, fit mode, selected tracks, seekability and the error count are not reset here; they
    // carry over from the previous item until a step or setter changes them.
    state_ = PlaybackState::opening();
    current_ = item;
    position_ = 0;
    duration_.reset();
    firstFrame_ = false;
    errorBucket_.reset();
    streamInfo_ = StreamInfo{};
    audioTracks_.clear();
    subtitleTracks_.clear();
    luma_.reset();
}

void ScriptedEngine::stop() {
    record(Call{.kind = Call::Kind::stop});
    // Position, duration and tracks keep their last values after a stop; the next open clears
    // them.
    state_ = PlaybackState::idle();
    current_.reset();
}

void ScriptedEngine::setPaused(bool paused) {
    // The polled state stays as it is; a test that expects a paused state scripts it as a step.
    record(Call{.kind = Call::Kind::pause, .paused = paused});
}

void ScriptedEngine::seek(double toSeconds) {
    record(Call{.kind = Call::Kind::seek, .seconds = toSeconds});
}

void ScriptedEngine::setVolume(int volume) {
    record(Call{.kind = Call::Kind::volume, .value = volume});
    // The log keeps the requested number while the reading is clamped: 250 is recorded as "volume
    // 250" and reads back as 200.
    volume_ = std::clamp(volume, 0, 200);
}

void ScriptedEngine::setSelectedAudioTrack(int id) {
    record(Call{.kind = Call::Kind::audioTrack, .value = id});
    selectedAudioTrack_ = id;
}

void ScriptedEngine::setSelectedSubtitleTrack(int id) {
    record(Call{.kind = Call::Kind::subtitleTrack, .value = id});
    selectedSubtitleTrack_ = id;
}

void ScriptedEngine::setFitMode(FitMode mode) {
    record(Call{.kind = Call::Kind::fit, .value = rawValue(mode)});
    fitMode_ = mode;
}

std::optional<std::vector<uint8_t>> ScriptedEngine::sampleLuma(int w, int h) {
    // The picture carries no dimensions, only a level count, so 8 x 4 and 4 x 8 both match 32
    // levels.
    if (!luma_ || w < 1 || h < 1 || luma_->size() != static_cast<size_t>(w) * static_cast<size_t>(h))
        return std::nullopt;
    return luma_;
}

void ScriptedEngine::tick() {
    ++ticks_;
    // The 0 is never compared with a step's time when there is no clock, since atMs refuses to add
    // clock-timed steps then.
    const int64_t now = clock_ ? clock_->monotonicMs() : 0;
    std::vector<Timed*> due;
    for (Timed& timed : timeline_) {
        if (timed.applied) continue;
        // Using <= lets a clock jump past several steps make them all due in one tick. The
        // collected pointers stay valid because nothing is appended to the timeline before they
        // are used.
        if (timed.byClock ? timed.at <= now : timed.at <= ticks_) due.push_back(&timed);
    }
    std::stable_sort(due.begin(), due.end(), [](const Timed* a, const Timed* b) {
        // With steps written as ms 500, tick 3, ms 400 and all due together, the order becomes
        // tick 3, ms 400, ms 500, so the latest clock-timed step has the last word on a shared
        // field.
        if (a->byClock != b->byClock) return !a->byClock;
        if (a->at != b->at) return a->at < b->at;
        return a->order < b->order;
    });
    for (Timed* timed : due) {
        timed->applied = true;
        apply(timed->step);
    }
}

void ScriptedEngine::apply(const Step& step) {
    if (step.error) {
        errorBucket_ = step.error;
        // The count rises even when the bucket is the same as before, which lets a poller tell a
        // repeated error from an old one.
        ++errorSeq_;
        state_ = PlaybackState::failed(PlaybackState::openFailedMessage);
    }
    // Runs after the error block, so a step with both an error and a state ends in its own state.
    if (step.state) state_ = *step.state;
    if (step.position) position_ = *step.position;
    if (step.duration) duration_ = step.duration;
    if (step.seekable) isSeekable_ = *step.seekable;
    if (step.firstFrame) firstFrame_ = *step.firstFrame;
    if (step.streamInfo) streamInfo_ = *step.streamInfo;
    if (step.audioTracks) audioTracks_ = *step.audioTracks;
    if (step.subtitleTracks) subtitleTracks_ = *step.subtitleTracks;
    if (step.selectedAudioTrack) selectedAudioTrack_ = *step.selectedAudioTrack;
    if (step.selectedSubtitleTrack) selectedSubtitleTrack_ = *step.selectedSubtitleTrack;
    if (step.luma) luma_ = step.luma;
}

void ScriptedEngine::record(Call call) {
    calls_.push_back(std::move(call));
}

} // namespace ondrel::test
