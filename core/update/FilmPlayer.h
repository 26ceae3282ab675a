#pragma once

#include <filesystem>
#include <functional>

namespace ondrel {

class PlayerController;

// What plays the start film: the app's is a second, muted libVLC player; tests use a fake.
class FilmPlayer {
public:
    // Called on the main thread: whenever a picture is ready for display, once the film has
    // played to its end, once it cannot play on.
    struct Observers {
        std::function<void()> ready;
        std::function<void()> playedToEnd;
        std::function<void()> failed;
    };

    virtual ~FilmPlayer() = default;
    virtual void play(const std::filesystem::path& film, Observers observers) = 0;
    // The player the video item shows; none for a player without pictures.
    virtual PlayerController* controller() { return nullptr; }
};

} // namespace ondrel
