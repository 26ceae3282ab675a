/*
 * Turns Qt option lists and address strings into libVLC calls, and runs ffmpeg once per named
 * input through the cache helper. The constructor starts an instance with the program's options
 * and hangs a player on it; play() then builds a fresh media for each address.
 */
#include "bench/app/BareVlc.h"

#include "app/engine/PlayerController.h"
#include "bench/gen/Cached.h"

#include <QProcess>
#include <stdexcept>
#include <vlc/vlc.h>

namespace ondrel::bench {
namespace {

std::vector<std::string> utf8(const QStringList& options) {
    std::vector<std::string> bytes;
    for (const QString& option : options)
        bytes.push_back(option.toStdString());
    return bytes;
}

VlcInstance programInstance() {
    const std::vector<std::string> options = utf8(PlayerController::instanceOptions());
    std::vector<const char*> arguments;
    // These pointers borrow from the strings in options, which must stay alive and unchanged until
    // libvlc_new returns.
    for (const std::string& option : options)
        arguments.push_back(option.c_str());
    VlcInstance instance(libvlc_new(int(arguments.size()), arguments.data()));
    if (!instance) throw std::runtime_error("libVLC could not be started");
    return instance;
}

} // namespace

std::filesystem::path ffmpegInput(const std::string& name, const QStringList& arguments) {
    return cachedInput(name, [&](const std::filesystem::path& file) {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-y", "-hide_banner", "-loglevel", "error"} +
                                                   arguments +
                                                   QStringList{QString::fromStdString(file.string())});
        // Waits up to two minutes (120,000 ms); a crash and a non-zero exit code are separate
        // failures, so both are tested.
        if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitStatus() != QProcess::NormalExit ||
            ffmpeg.exitCode() != 0)
            throw std::runtime_error("ffmpeg failed: " + ffmpeg.readAllStandardError().toStdString());
    });
}

// player_ is built from instance_, so instance_ has to stay declared first in the class.
BareVlc::BareVlc()
    : instance_(programInstance())
    , player_(libvlc_media_player_new(instance_.get()))
    , mediaOptions_(utf8(PlayerController::mediaOptions(true))) {
    libvlc_audio_output_set(player_.get(), "adummy");
}

void BareVlc::play(const std::string& url) {
    const VlcMedia media(libvlc_media_new_location(instance_.get(), url.c_str()));
    // Options are read when playback opens the media, so they are added before play.
    for (const std::string& option : mediaOptions_)
        libvlc_media_add_option(media.get(), option.c_str());
    libvlc_media_player_set_media(player_.get(), media.get());
    libvlc_media_player_play(player_.get());
}

void BareVlc::stop() {
    libvlc_media_player_stop(player_.get());
}

} // namespace ondrel::bench
