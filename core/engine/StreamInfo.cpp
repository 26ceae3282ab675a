#include "core/engine/StreamInfo.h"

namespace ondrel {

bool StreamInfo::firstFrameEvidence(const StreamInfo& info, bool hasVideoOutput, double position) {
    if (info.displayedPictures >= 1) return true;
    // A radio stream: sound plays, no picture is ever shown.
    return info.playedAudioBuffers >= 1 && !hasVideoOutput && position > 1.0;
}

} // namespace ondrel
