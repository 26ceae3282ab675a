#pragma once

#include "core/engine/Engine.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {
class Clock;
} // namespace ondrel

namespace ondrel::test {

// An engine that plays nothing: its polled values follow a timeline the test writes, and it
// records every command it is given. Like the player's engine, an open starts the polled
// values again (opening, the item current, no error, nothing known of the stream) and a stop
// leaves it idle with no item; volume, track and fit choices read back as they were set.
class ScriptedEngine final : public Engine {
public:
    // One change of the polled values; what a step leaves empty keeps its value. An error
    // sets the bucket, raises the error count and fails the state, before the step's own state.
    struct Step {
        std::optional<PlaybackState> state{};
        std::optional<double> position{};
        std::optional<double> duration{};
        std::optional<bool> seekable{};
        std::optional<bool> firstFrame{};
        std::optional<ErrorBucket> error{};
        std::optional<StreamInfo> streamInfo{};
        std::optional<std::vector<MediaTrack>> audioTracks{};
        std::optional<std::vector<MediaTrack>> subtitleTracks{};
        std::optional<int> selectedAudioTrack{};
        std::optional<int> selectedSubtitleTrack{};
        // The grey picture sampleLuma answers, for the size it has.
        std::optional<std::vector<uint8_t>> luma{};
    };

    // One command given to the engine, with its argument.
    struct Call {
        enum class Kind { open, stop, seek, pause, volume, audioTrack, subtitleTrack, fit };
        Kind kind = Kind::stop;
        std::optional<StreamItem> item{}; // open
        double seconds = 0;               // seek
        bool paused = false;              // pause
        int value = 0;                    // volume, track id, fit mode's raw value

        // "open <id> <url>", "stop", "seek <seconds>", "pause", "resume", "volume <n>",
        // "audio <id>", "subtitle <id>", "fit <raw>".
        std::string text() const;
        friend bool operator==(const Call&, const Call&) = default;
    };

    // Without a clock only tick-timed steps can be written.
    explicit ScriptedEngine(const Clock* clock = nullptr);

    // The first picture of a seekable hour-long stream playing at its first second with these
    // tracks, the first audio track chosen and no subtitles.
    static Step firstPicture(const std::vector<MediaTrack>& audio, const std::vector<MediaTrack>& subs);

    // The step applies during the tick-th call of tick() (counted from 1 since the engine was
    // made), or during the first tick once the clock's monotonic time reaches `monotonicMs`.
    // Steps due at one tick apply in the order of their time, tick-timed ones first, and in
    // the order they were written when their times are equal.
    ScriptedEngine& atTick(int64_t tick, Step step);
    ScriptedEngine& atMs(int64_t monotonicMs, Step step);

    const std::vector<Call>& calls() const { return calls_; }
    // The calls as text, in order.
    std::vector<std::string> callTexts() const;
    int64_t ticks() const { return ticks_; }
    // Steps written but not applied yet.
    size_t pendingSteps() const;

    void open(const StreamItem& item) override;
    void stop() override;
    void setPaused(bool paused) override;
    void seek(double toSeconds) override;
    int volume() const override { return volume_; }
    void setVolume(int volume) override;
    const std::vector<MediaTrack>& audioTracks() const override { return audioTracks_; }
    const std::vector<MediaTrack>& subtitleTracks() const override { return subtitleTracks_; }
    int selectedAudioTrack() const override { return selectedAudioTrack_; }
    int selectedSubtitleTrack() const override { return selectedSubtitleTrack_; }
    void setSelectedAudioTrack(int id) override;
    void setSelectedSubtitleTrack(int id) override;
    FitMode fitMode() const override { return fitMode_; }
    void setFitMode(FitMode mode) override;
    const PlaybackState& state() const override { return state_; }
    double position() const override { return position_; }
    std::optional<double> duration() const override { return duration_; }
    bool isSeekable() const override { return isSeekable_; }
    bool firstFrame() const override { return firstFrame_; }
    const std::optional<ErrorBucket>& errorBucket() const override { return errorBucket_; }
    int64_t errorSeq() const override { return errorSeq_; }
    const StreamInfo& streamInfo() const override { return streamInfo_; }
    const std::optional<StreamItem>& current() const override { return current_; }
    // The scripted picture when it has w x h levels; none otherwise.
    std::optional<std::vector<uint8_t>> sampleLuma(int w, int h) override;
    // Counts the tick and applies the steps that fell due.
    void tick() override;

private:
    struct Timed {
        bool byClock = false;
        int64_t at = 0;
        size_t order = 0;
        Step step;
        bool applied = false;
    };

    void apply(const Step& step);
    void record(Call call);

    const Clock* clock_;
    std::vector<Timed> timeline_;
    std::vector<Call> calls_;
    int64_t ticks_ = 0;

    PlaybackState state_ = PlaybackState::idle();
    double position_ = 0;
    std::optional<double> duration_;
    bool isSeekable_ = false;
    bool firstFrame_ = false;
    std::optional<ErrorBucket> errorBucket_;
    int64_t errorSeq_ = 0;
    StreamInfo streamInfo_;
    std::optional<StreamItem> current_;
    std::vector<MediaTrack> audioTracks_;
    std::vector<MediaTrack> subtitleTracks_;
    int selectedAudioTrack_ = -1;
    int selectedSubtitleTrack_ = -1;
    int volume_ = 100;
    FitMode fitMode_ = FitMode::fit;
    std::optional<std::vector<uint8_t>> luma_;
};

} // namespace ondrel::test
