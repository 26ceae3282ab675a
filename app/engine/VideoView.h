#pragma once

#include "app/engine/ThreadInbox.h"
#include "app/engine/VideoPlacement.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QThreadPool>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

struct libvlc_media_player_t;

namespace ondrel {

class VideoSurface;

// The program's one video view: the player decodes into it through libVLC's video callbacks
// and whichever surface hosts it draws the latest picture. The callbacks run on the player's
// video thread; they only copy into the view and post a wake-up to the main thread.
class VideoView final : public QObject {
    Q_OBJECT

public:
    // The latest picture; `image` may be larger than `size` (rows and lines are padded).
    struct Frame {
        QImage image;
        QSize size;
        uint64_t serial = 0;
    };

    VideoView();
    ~VideoView() override;

    // Makes the view the player's video output; the player must be released before the view.
    void attachTo(libvlc_media_player_t* player);

    // Moves the view into a new host; the earlier host is left empty (black). Main thread.
    void moveTo(VideoSurface* host);
    VideoSurface* host() const;

    // Safe from any thread.
    Frame latestFrame() const;

    // How the picture is shown, as the player's own crop geometry and aspect ratio would
    // show it ("W:H" or absent), and the picture's display aspect (0 while unknown).
    void setCropGeometry(std::optional<QString> geometry);
    void setAspectRatio(std::optional<QString> geometry);
    void setSourceAspect(double aspect);
    const std::optional<QString>& cropGeometry() const { return crop_; }
    const std::optional<QString>& aspectRatio() const { return aspectRatio_; }
    double sourceAspect() const { return sourceAspect_; }
    std::optional<VideoPlacement> placement(QSizeF surface, QSize frameSize) const;

    // Grey snapshots (one byte per pixel, rows of `size.width()` bytes, top row first) of the
    // latest picture, scaled to fill the size, each level the mean of the pixels it covers. A
    // request reduces the picture on a worker, which posts the answer back to the main thread
    // (a millisecond for a full-HD picture); one answer per size is kept until it is taken.
    // Taking never waits: a request whose answer has not come back yet gives none, and its
    // answer is dropped when it comes.
    static std::optional<std::vector<uint8_t>> greyPicture(const Frame& frame, QSize size);
    void requestSnapshot(QSize size);
    std::optional<std::vector<uint8_t>> takeSnapshot(QSize size);
    // Whether the answer to the last request of that size has come back and waits to be taken.
    bool snapshotReady(QSize size) const;

signals:
    // A new picture arrived, or the picture went away; posted to the main thread.
    void frameArrived();
    // The way the picture is placed changed.
    void placementChanged();

private:
    static unsigned formatCallback(void** opaque, char* chroma, unsigned* width, unsigned* height,
                                   unsigned* pitches, unsigned* lines);
    static void cleanupCallback(void* opaque);
    static void* lockCallback(void* opaque, void** planes);
    static void displayCallback(void* opaque, void* picture);
    void wakeMainThread();
    using SizeKey = std::pair<int, int>;
    // On the pool: reduces the oldest waiting request and posts its answer.
    void reduceNext();
    void keepSnapshot(SizeKey key, uint64_t request, std::optional<std::vector<uint8_t>> picture);

    mutable std::mutex frameLock_;
    QImage back_; // written by the player
    Frame front_; // shown
    std::atomic<bool> wakePending_{false};

    QPointer<VideoSurface> host_;
    std::optional<QString> crop_;
    std::optional<QString> aspectRatio_;
    double sourceAspect_ = 0;

    // The last request of each size and, once it came back, its answer.
    struct Snapshot {
        uint64_t request = 0;
        bool answered = false;
        std::optional<std::vector<uint8_t>> picture;
    };
    std::map<SizeKey, Snapshot> snapshots_;
    uint64_t lastRequest_ = 0;
    // What a reduction needs, handed to the pool one request at a time.
    struct Reduction {
        SizeKey key;
        uint64_t request = 0;
        Frame frame;
        QSize size;
    };
    std::mutex reductionLock_;
    std::deque<Reduction> reductions_;
    // Where the callbacks and the pool post to the main thread; it outlives the pool.
    ThreadInbox inbox_;
    // Declared last: it waits for reductions still running before the rest goes.
    QThreadPool reducer_;
};

} // namespace ondrel
