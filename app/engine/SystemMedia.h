#pragma once

#include <QStringList>
#include <functional>
#include <vector>

namespace ondrel {

// The hook through which the playback sessions offer their playback to the system's media
// controls. It has no behaviour in this program: it keeps nothing and passes nothing on.
class SystemMedia {
public:
    using Command = std::function<void()>;

    static SystemMedia& shared();

    void begin(const std::vector<Command>& commands) { (void)commands; }
    void update(const QStringList& nowPlaying) { (void)nowPlaying; }
    void end() {}
};

} // namespace ondrel
