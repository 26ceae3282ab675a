/*
 * Gives the engine tests real media, a range-capable route, a player with dummy sound, and ways to
 * wait, watch a file and keep a picture. Media are made by ffmpeg on first request and then reused
 * from one temporary folder; a test usually serves such a file over loopback, opens its address
 * and waits while Qt's events run. Helpers that cannot do their work throw, so a missing ffmpeg or
 * an unwritable folder shows up as an error with its cause instead of a later timeout.
 */
#include "EngineTestSupport.h"

#include "app/engine/PlayerController.h"
#include "core/trace/Trace.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/qt/OffscreenApp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/inotify.h>
#include <unistd.h>
#include <vlc/vlc.h>

namespace ondrel::test {
namespace {

// Every test here may touch Qt, so the application is there before the first one.
[[maybe_unused]] const auto* const kApp = ::testing::AddGlobalTestEnvironment(new OffscreenAppFirst);

// The -y answers ffmpeg's overwrite question in advance, since nobody is there to type. An exit
// code other than 0 throws with the transcript, which the error log level keeps short.
void runFfmpeg(const QStringList& arguments) {
    std::vector<std::string> command{"ffmpeg", "-y", "-hide_banner", "-loglevel", "error"};
    for (const QString& argument : arguments)
        command.push_back(argument.toStdString());
    ChildProcess ffmpeg(command, {});
    if (ffmpeg.exitCode(std::chrono::seconds(60)) != 0)
        throw std::runtime_error("ffmpeg failed: " + ffmpeg.transcript());
}

// Arguments for one generated input, to be placed before the codec options, because ffmpeg applies
// options to the file that follows them. A size of "320x240" and 2 seconds give 50 frames at the
// fixed 25 per second.
QStringList testPicture(const char* size, int seconds) {
    return {"-f", "lavfi", "-i",
            QStringLiteral("testsrc=size=%1:rate=25:duration=%2").arg(size).arg(seconds)};
}

QStringList sineTone(int frequency, int seconds) {
    return {"-f", "lavfi", "-i", QStringLiteral("sine=frequency=%1:duration=%2").arg(frequency).arg(seconds)};
}

// The name is both the recipe's key and the file name in the folder. A new medium needs its own
// branch here, as an unknown name throws.
void makeMedia(const std::string& name, const std::filesystem::path& folder) {
    const QString out = QString::fromStdString((folder / name).string());
    const QStringList mpeg2{"-c:v", "mpeg2video", "-c:a", "mp2"};
    if (name == "video.ts") {
        runFfmpeg(testPicture("320x240", 2) + sineTone(440, 2) + mpeg2 + QStringList{"-f", "mpegts", out});
    } else if (name == "long.ts") {
        runFfmpeg(testPicture("160x120", 15) + sineTone(440, 15) + mpeg2 + QStringList{"-f", "mpegts", out});
    } else if (name == "film.mp4") {
        // The index at the front, so that the length is known from the first bytes.
        runFfmpeg(testPicture("160x120", 15) + sineTone(440, 15) +
                  QStringList{"-c:v", "mpeg4", "-c:a", "aac", "-movflags", "+faststart", out});
    } else if (name == "band1080.ts") {
        // Full-HD H.264 (its decoder pads the 1080 lines to 1090), blue with a red band over
        // the last 20 lines.
        runFfmpeg({"-f", "lavfi", "-i",
                   "color=c=0x2080ff:size=1920x1080:rate=25:duration=4,"
                   "drawbox=x=0:y=1060:w=1920:h=20:color=0xff0000:t=fill",
                   "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g", "25", "-f",
                   "mpegts", out});
    } else if (name == "radio.ts") {
        runFfmpeg(sineTone(440, 3) + QStringList{"-c:a", "mp2", "-f", "mpegts", out});
    } else if (name == "tracks.mkv") {
        const QString subtitles = QString::fromStdString((folder / "tracks.srt").string());
        writeFile((folder / "tracks.srt"), "1\n00:00:00,000 --> 00:00:05,000\nHallo\n");
        // Inputs 0 to 3 are the picture, the 440 Hz tone, the 660 Hz tone and the subtitles. Each
        // needs its -map: left to itself ffmpeg takes one stream of a kind, and the second audio
        // track would be missing.
        runFfmpeg(testPicture("320x240", 3) + sineTone(440, 3) + sineTone(660, 3) +
                  QStringList{"-i", subtitles, "-map", "0", "-map", "1", "-map", "2", "-map", "3"} + mpeg2 +
                  QStringList{"-c:s", "srt", "-metadata:s:a:0", "language=ger", "-metadata:s:a:1",
                              "language=eng", "-metadata:s:a:1", "title=English commentary",
                              "-metadata:s:s:0", "language=eng", "-metadata:s:s:0", "title=English (Forced)",
                              out});
    } else {
        throw std::invalid_argument("unknown test media " + name);
    }
}

} // namespace

void serveWithRanges(HttpTestServer& server, const std::string& path, const std::filesystem::path& file) {
    // Read once and shared with the handler, which outlives this call; later changes to the file
    // do not show in the answers.
    const auto body = std::make_shared<const std::string>(readFile(file));
    server.route("GET", path, [body](const RecordedRequest& request) {
        TestResponse response;
        response.headers = {{"Accept-Ranges", "bytes"}};
        const auto range = request.header("Range");
        size_t from = 0;
        size_t to = body->size() - 1;
        // "bytes=<from>-" or "bytes=<from>-<to>"
        if (range && range->rfind("bytes=", 0) == 0) {
            const std::string bounds = range->substr(6);
            const size_t dash = bounds.find('-');
            // Both bounds are inclusive. Of 1000 bytes, "bytes=200-" gives 200 to 999, which is
            // 800 bytes, and an end of 5000 is cut to 999.
            from = std::stoull(bounds.substr(0, dash));
            if (dash + 1 < bounds.size())
                to = std::min(to, static_cast<size_t>(std::stoull(bounds.substr(dash + 1))));
            // A start at or past the end, such as 1000 of 1000 bytes, has nothing to send and is
            // refused as unsatisfiable.
            if (from > to) return TestResponse::text("", 416);
            response.status = 206;
            response.headers.push_back({"Content-Range", "bytes " + std::to_string(from) + "-" +
                                                             std::to_string(to) + "/" +
                                                             std::to_string(body->size())});
        }
        response.body = body->substr(from, to - from + 1);
        return response;
    });
}

// The condition is tested before the clock, so it runs at least once even with a timeout of 0, and
// one that comes true during the last round of events still counts. It runs on the calling thread,
// between the rounds.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents();
    }
    return true;
}

std::filesystem::path testMedia(const std::string& name) {
    static TempDir folder;
    static std::mutex mutex;
    // Held over both the check and the making, so that a second caller waits for the finished file
    // instead of starting ffmpeg on the same path.
    std::lock_guard guard(mutex);
    const std::filesystem::path file = folder / name;
    if (!std::filesystem::exists(file)) makeMedia(name, folder.path());
    return file;
}

std::unique_ptr<PlayerController> makeController(Preferences& preferences, const Clock& clock) {
    auto controller = std::make_unique<PlayerController>(preferences, clock);
    // Chosen before the caller can start playback, because libVLC applies a new audio output only
    // when playback starts again.
    libvlc_audio_output_set(controller->mp(), "adummy");
    return controller;
}

std::string throughTheRelay(const std::string& playerAddress) {
    const std::string loopback = "http://127.0.0.1:";
    if (!playerAddress.starts_with(loopback)) return playerAddress;
    const size_t token = playerAddress.find('/', loopback.size());
    const size_t origin = token == std::string::npos ? token : playerAddress.find('/', token + 1);
    const size_t rest = origin == std::string::npos ? origin : playerAddress.find('/', origin + 1);
    if (rest == std::string::npos || origin - token - 1 != 32) return playerAddress;
    const std::string hex = playerAddress.substr(origin + 1, rest - origin - 1);
    std::string decoded;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        decoded += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return decoded + playerAddress.substr(rest);
}

OpenWatch::OpenWatch(const std::filesystem::path& file)
    : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0 || inotify_add_watch(fd_, file.c_str(), IN_OPEN | IN_ACCESS) < 0)
        throw std::runtime_error("cannot watch " + file.string());
}

OpenWatch::~OpenWatch() {
    ::close(fd_);
}

// Drains the events waiting since the last call and adds them to a running total, which is not
// reset. An open followed by a read counts as two.
int OpenWatch::opens() {
    alignas(inotify_event) char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(fd_, buffer, sizeof buffer)) > 0)
        for (char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->mask & (IN_OPEN | IN_ACCESS)) ++opens_;
            // Events vary in length: a fixed head, then len bytes of name.
            at += sizeof(inotify_event) + event->len;
        }
    return opens_;
}

// Call it only while a test runs, since the file name comes from the current test.
std::filesystem::path saveScreen(const QImage& image, const std::string& suffix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    if (!suffix.empty()) name += "_" + suffix;
    for (char& c : name) {
        // Parameterized tests have slashes in their names, which would otherwise be taken for
        // folders.
        if (c == '/') c = '_';
    }
    const std::filesystem::path folder = ONDREL_SCREENS;
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / (name + ".png");
    if (!image.save(QString::fromStdString(file.string()), "PNG"))
        throw std::runtime_error("cannot save " + file.string());
    return file;
}

} // namespace ondrel::test
