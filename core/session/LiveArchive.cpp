#include "core/session/LiveSession.h"

namespace ondrel {

void LiveSession::playCatchUp(const EpgEvent& event, std::optional<double> resumeAt) {
    (void)event;
    (void)resumeAt;
    // Catch-up replay comes with its own rules; until then the live stream goes on.
}

void LiveSession::archiveNudge(double seconds) {
    (void)seconds;
}

void LiveSession::archiveTogglePause() {}

void LiveSession::tickArchive(int64_t nowMs) {
    (void)nowMs;
}

} // namespace ondrel
