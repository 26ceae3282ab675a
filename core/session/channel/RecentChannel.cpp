/*
 * Copies a channel into its record and back, field by field.
 */
#include "core/session/channel/RecentChannel.h"

namespace ondrel {

// The id and the full stream address are taken as they are; RecentList::push replaces both before
// the record joins the list.
RecentChannel RecentChannel::of(const Channel& c) {
    return RecentChannel{
        .id = c.id,
        .pl = c.playlistId,
        .num = c.num,
        .name = c.name,
        .grp = c.grp,
        .logo = c.logo,
        .url = c.streamUrl,
        .epg = c.epgChannelId,
        .arch = c.archiveSid,
        .archD = c.archiveDays,
        .archS = c.archiveSource,
    };
}

Channel RecentChannel::channel() const {
    Channel c;
    c.id = id;
    c.playlistId = pl;
    c.num = num;
    c.name = name;
    c.grp = grp;
    c.logo = logo;
    c.streamUrl = url;
    c.epgChannelId = epg;
    c.archiveSid = arch;
    // Absent days become -1, so a later of() stores -1 explicitly.
    c.archiveDays = archD.value_or(-1);
    c.archiveSource = archS;
    return c;
}

} // namespace ondrel
