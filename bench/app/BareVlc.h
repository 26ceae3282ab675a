#pragma once

#include "app/engine/VlcHandles.h"

#include <QStringList>
#include <filesystem>
#include <string>
#include <vector>

struct libvlc_media_player_t;

// What the player benchmarks share: streams made once by ffmpeg, and the plainest libVLC player
// with the program's own options, their fair floor.
namespace ondrel::bench {

// The generated file of that name, made by ffmpeg with the arguments and the file's path
// after them; reused by later runs.
std::filesystem::path ffmpegInput(const std::string& name, const QStringList& arguments);

// One libVLC instance with the program's instance options and one player on the dummy sound
// output; it plays addresses with the program's media options for live streams.
class BareVlc {
public:
    BareVlc(); // throws std::runtime_error when libVLC cannot be started
    libvlc_media_player_t* player() const { return player_.get(); }
    void play(const std::string& url);
    void stop();

private:
    VlcInstance instance_;
    VlcPlayer player_;
    std::vector<std::string> mediaOptions_;
};

} // namespace ondrel::bench
