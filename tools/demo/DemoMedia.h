#pragma once

#include "tests/support/HttpTestServer.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

namespace ondrel::demo {

// The test streams: per language one short live loop, cut into HLS segments, one seekable MP4
// each for films and episodes, and one recording that every past programme plays, cut into HLS
// segments of a finished playlist, so that a player knows its length and can seek and resume.
// They are made with ffmpeg into the media folder when the demo first starts and reused
// afterwards; until a file exists its requests answer 404 (a past programme plays the loop).
class DemoMedia {
public:
    // The picture size of every stream.
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;
    static constexpr int kSegmentSeconds = 2;
    static constexpr int kSegments = 5;
    static constexpr int kFilmSeconds = 60;
    static constexpr int kArchiveSegmentSeconds = 10;
    static constexpr int kArchiveSegments = 60;

    enum class Vod { film, episode };

    // Without a folder there are no streams at all.
    explicit DemoMedia(std::optional<std::filesystem::path> folder);
    ~DemoMedia();
    DemoMedia(const DemoMedia&) = delete;
    DemoMedia& operator=(const DemoMedia&) = delete;

    // Starts making the missing files on a thread of its own; reports each step in a line.
    void prepare(int languages, std::function<void(const std::string&)> report);
    bool making() const { return making_; }

    // Answers, 404 while the file is missing.
    // A live stream: the language's loop repeated without end, its time running on from pass to
    // pass; while `restarting` answers true a pass starts the time again, as an encoder that
    // restarts does.
    test::TestResponse liveLoop(int language, std::function<bool()> restarting = {}) const;
    // A past programme of that many minutes: once made, the recording as a finished playlist of
    // that length, at most the recording's, with segment addresses "/archive/<n>.ts"; until then
    // the language's loop repeated for the programme's length.
    test::TestResponse catchUp(int language, int64_t minutes) const;
    test::TestResponse archiveSegment(int index) const;
    // A live HLS playlist whose segment addresses begin with segmentBase ("/hls/<n>/"), named by
    // their sequence number. Its time runs on, unless `restarting`: then it starts again at
    // every pass of the loop, each marked as a discontinuity.
    test::TestResponse hlsPlaylist(int language, int64_t nowMs, const std::string& segmentBase,
                                   bool restarting = false) const;
    test::TestResponse hlsSegment(int language, int64_t sequence, bool restarting = false) const;
    // A film or an episode, with byte ranges for seeking.
    test::TestResponse vod(Vod kind, const test::RecordedRequest& request) const;

private:
    std::filesystem::path liveFolder(int language) const;
    std::filesystem::path vodFile(Vod kind) const;
    std::vector<std::filesystem::path> segments(int language) const;
    std::filesystem::path archiveFolder() const;
    // The recording's segments with their lengths from its playlist; empty until it is made.
    std::vector<std::pair<std::string, std::filesystem::path>> archiveSegments() const;
    test::TestResponse loop(int language, std::optional<int64_t> passes,
                            std::function<bool()> restarting) const;
    void make(int languages, const std::function<void(const std::string&)>& report);
    bool run(const std::vector<std::string>& args);

    std::optional<std::filesystem::path> folder_;
    std::atomic<bool> making_{false};
    std::atomic<bool> stopping_{false};
    std::mutex childMutex_;
    pid_t child_ = -1;
    std::thread maker_;
};

} // namespace ondrel::demo
