#pragma once

#include <string>
#include <utility>

namespace ondrel {

// Where the engine stands. Only `failed` carries a value, its message (UTF-8).
class PlaybackState {
public:
    enum class Kind { failed, idle, opening, buffering, playing, paused, ended };

    // The one message the engine gives a failure.
    static inline const std::string openFailedMessage = "Stream konnte nicht geöffnet werden";

    static PlaybackState failed(std::string message) {
        return PlaybackState(Kind::failed, std::move(message));
    }
    static PlaybackState idle() { return PlaybackState(Kind::idle, {}); }
    static PlaybackState opening() { return PlaybackState(Kind::opening, {}); }
    static PlaybackState buffering() { return PlaybackState(Kind::buffering, {}); }
    static PlaybackState playing() { return PlaybackState(Kind::playing, {}); }
    static PlaybackState paused() { return PlaybackState(Kind::paused, {}); }
    static PlaybackState ended() { return PlaybackState(Kind::ended, {}); }

    Kind kind() const { return kind_; }
    // Empty for every case but failed.
    const std::string& message() const { return message_; }

    // The message is empty for every case but failed, so comparing both fields compares the
    // case and, for failed, the message.
    friend bool operator==(const PlaybackState&, const PlaybackState&) = default;

private:
    PlaybackState(Kind kind, std::string message)
        : kind_(kind)
        , message_(std::move(message)) {}

    Kind kind_;
    std::string message_;
};

} // namespace ondrel
