#pragma once

#include "core/records/Channel.h"
#include "core/records/EpgEvent.h"

#include <cstdint>
#include <optional>
#include <string_view>

// Small rules about when a channel or a programme has catch-up. A day counts 86400 seconds.
namespace ondrel::ArchiveRule {

bool hasArchive(const Channel* channel);
bool playable(bool archivable, int64_t eventId, int64_t endSec, int64_t startSec, int64_t nowSec,
              int64_t archiveDays);
bool inWindow(int64_t archiveDays, int64_t startSec, int64_t nowSec);
bool playable(const Channel* channel, const EpgEvent& event, int64_t now);
std::optional<int64_t> windowStartSec(int64_t archiveDays, int64_t nowSec);
// The Xtream channel id form "<playlist id>:live:<stream id>".
bool isXtreamEntry(std::string_view id);
bool archiveKnownNone(const Channel* channel);
bool rightFromChannelEntersGuide(const Channel* channel);
bool rightFromGuideEntersDays(bool guideNoArchive, const Channel* channel);

} // namespace ondrel::ArchiveRule
