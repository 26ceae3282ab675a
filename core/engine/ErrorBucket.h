#pragma once

#include <optional>
#include <string>

namespace ondrel {

// The class of a playback error, set by the engine and read by the sessions when the
// engine's error count changes. Only `http` carries a value (the refusal code, 400 to 599).
class ErrorBucket {
public:
    enum class Kind { http, network, format, audio, unknown };

    static ErrorBucket http(int code) { return ErrorBucket(Kind::http, code); }
    static ErrorBucket network() { return ErrorBucket(Kind::network, 0); }
    static ErrorBucket format() { return ErrorBucket(Kind::format, 0); }
    static ErrorBucket audio() { return ErrorBucket(Kind::audio, 0); }
    static ErrorBucket unknown() { return ErrorBucket(Kind::unknown, 0); }

    // How the engine classifies a player error: a code from the player's log since the open
    // comes first, then whether a first frame was seen.
    static ErrorBucket classify(std::optional<int> httpCode, bool firstFrame);

    Kind kind() const { return kind_; }
    std::optional<int> httpCode() const;
    bool is403() const { return kind_ == Kind::http && code_ == 403; }
    bool isAudio() const { return kind_ == Kind::audio; }

    // The case name as the sessions trace it; http adds its code: "http(403)".
    std::string text() const;

    // The code is 0 for every case but http, so comparing both fields compares the case
    // and, for http, the code.
    friend bool operator==(const ErrorBucket&, const ErrorBucket&) = default;

private:
    ErrorBucket(Kind kind, int code)
        : kind_(kind)
        , code_(code) {}

    Kind kind_;
    int code_;
};

} // namespace ondrel
