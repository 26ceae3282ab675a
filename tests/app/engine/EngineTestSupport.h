#pragma once

#include "tests/support/ManualTimerSource.h"
#include "tests/support/TraceCapture.h"

#include <QImage>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ondrel {
class Preferences;
class Clock;
class PlayerController;
} // namespace ondrel

namespace ondrel::test {

class HttpTestServer;

// Serves a file at a path the way a film server does, with byte ranges (206 answers), so
// that the player can seek in it.
void serveWithRanges(HttpTestServer& server, const std::string& path, const std::filesystem::path& file);

// Runs the Qt event loop until the condition holds or the time is up; answers the condition.
// Playback tests wait for the real player this way; timed rules use a manual clock instead.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 15000);

// Short streams made by ffmpeg once per test program, in a temporary folder:
// "video.ts" (2 s, 320x240 test picture and a sine tone), "long.ts" (15 s, 160x120),
// "film.mp4" (the same 15 s as a film file), "band1080.ts" (4 s of 1080p H.264, blue with a
// red band over its last 20 lines),
// "radio.ts" (3 s of sound only), "tracks.mkv" (two audio tracks and a subtitle track).
std::filesystem::path testMedia(const std::string& name);

// A controller whose sound goes to libVLC's dummy output: test machines have no sound card.
std::unique_ptr<PlayerController> makeController(Preferences& preferences, const Clock& clock);

// The address a relayed player address stands for ("http://127.0.0.1:<port>/<token>/<hex of
// scheme and host>/<path>"); any other address as it is.
std::string throughTheRelay(const std::string& playerAddress);

// Counts every open and read of one file, by anyone: tests run as a user whom no file mode
// stops.
class OpenWatch {
public:
    explicit OpenWatch(const std::filesystem::path& file);
    ~OpenWatch();
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    int opens();

private:
    int fd_;
    int opens_ = 0;
};

// Saves a picture as build/screens/<suite>_<test>[_<suffix>].png and answers the path.
std::filesystem::path saveScreen(const QImage& image, const std::string& suffix = {});

} // namespace ondrel::test
