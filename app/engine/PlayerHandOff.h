#pragma once

#include "app/engine/VlcHandles.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ondrel {

// The one thread that stops the player and hands it to its next media. libVLC's stop and its
// change of media both wait for the player's input thread to end (milliseconds, seconds when a
// download hangs), so they run here, never on the main thread. The player takes one command at
// a time here: a change of media never runs beside the stop before it. A burst of hand-offs
// runs only its last one: what the others would have opened is never seen.
//
// While a hand-off runs the owner makes no other call on the player: libVLC holds the player's
// input lock for the whole stop, and every read of the player waits for that lock.
class PlayerHandOff {
public:
    // `settled(generation)` runs on this thread after the hand-off of that generation (and every
    // earlier one) is done; `switched(generation)` runs once the old media's input has ended and
    // before the new one plays, so the player's later notifications belong to the new one.
    PlayerHandOff(libvlc_media_player_t* player, std::function<void(uint64_t)> switched,
                  std::function<void(uint64_t)> settled);
    // Drops the opens not started yet, stops the player and joins the thread.
    ~PlayerHandOff();
    PlayerHandOff(const PlayerHandOff&) = delete;
    PlayerHandOff& operator=(const PlayerHandOff&) = delete;

    // Stops what the player plays, then plays the media; none: only stops. Generations grow.
    // `retired` is a media the owner no longer reads: it is released here, after the player is
    // done with it. libVLC 3 counts a media's owners without atomics, so every release of a
    // media the player has seen happens on this thread.
    void post(uint64_t generation, VlcMedia media, VlcMedia retired = nullptr);

private:
    struct Job {
        uint64_t generation = 0;
        VlcMedia media;
        VlcMedia retired;
    };

    void run();
    void carryOut(const Job& job);

    libvlc_media_player_t* const player_;
    const std::function<void(uint64_t)> switched_;
    const std::function<void(uint64_t)> settled_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::vector<Job> jobs_;
    uint64_t lastGeneration_ = 0;
    bool quitting_ = false;
    std::thread thread_; // last: it starts once the rest is there
};

} // namespace ondrel
