#include "app/engine/PlayerHandOff.h"

namespace ondrel {

PlayerHandOff::PlayerHandOff(libvlc_media_player_t* player, std::function<void(uint64_t)> switched,
                             std::function<void(uint64_t)> settled)
    : player_(player)
    , switched_(std::move(switched))
    , settled_(std::move(settled))
    , thread_([this] { run(); }) {}

PlayerHandOff::~PlayerHandOff() {
    {
        const std::lock_guard guard(lock_);
        // Nothing starts playing on the way out; what plays stops before the player goes. The
        // media of the dropped opens are released by the thread with the rest.
        jobs_.push_back(Job{lastGeneration_, nullptr, nullptr});
        quitting_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void PlayerHandOff::post(uint64_t generation, VlcMedia media, VlcMedia retired) {
    {
        const std::lock_guard guard(lock_);
        lastGeneration_ = generation;
        jobs_.push_back(Job{generation, std::move(media), std::move(retired)});
    }
    wake_.notify_one();
}

void PlayerHandOff::run() {
    for (;;) {
        std::vector<Job> batch;
        bool last = false;
        {
            std::unique_lock guard(lock_);
            wake_.wait(guard, [&] { return quitting_ || !jobs_.empty(); });
            batch.swap(jobs_);
            last = quitting_;
        }
        // Only the latest counts: a media that a later one replaced never plays. The others'
        // media are released here too, after the player let go of them.
        if (!batch.empty()) carryOut(batch.back());
        batch.clear();
        if (last) return;
    }
}

void PlayerHandOff::carryOut(const Job& job) {
    if (job.media) {
        // Changing the media ends the old input first; the picture output stays for the next.
        libvlc_media_player_set_media(player_, job.media.get());
        switched_(job.generation);
        libvlc_media_player_play(player_);
    } else {
        libvlc_media_player_stop(player_);
        switched_(job.generation);
    }
    settled_(job.generation);
}

} // namespace ondrel
