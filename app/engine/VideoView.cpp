#include "app/engine/VideoView.h"

#include "app/engine/VideoSurface.h"
#include "app/engine/VisibleSize.h"
#include "core/engine/GreyBoxes.h"

#include <cstring>
#include <vlc/vlc.h>

namespace ondrel {
namespace {

// Pitches and line counts the decoders' optimised code expects: multiples of 32.
unsigned alignedTo32(unsigned value) {
    return (value + 31u) & ~31u;
}

// Larger pictures than this are not taken (the buffer would not fit a QImage).
constexpr unsigned kMaxSide = 16384;

} // namespace

VideoView::VideoView() {
    reducer_.setMaxThreadCount(1);
}
VideoView::~VideoView() = default;

void VideoView::attachTo(libvlc_media_player_t* player) {
    libvlc_video_set_callbacks(player, &VideoView::lockCallback, nullptr, &VideoView::displayCallback, this);
    libvlc_video_set_format_callbacks(player, &VideoView::formatCallback, &VideoView::cleanupCallback);
}

void VideoView::moveTo(VideoSurface* host) {
    if (host_ == host) return;
    QPointer<VideoSurface> previous = host_;
    host_ = host;
    if (previous) previous->update();
    if (host) host->update();
}

VideoSurface* VideoView::host() const {
    return host_;
}

VideoView::Frame VideoView::latestFrame() const {
    std::lock_guard guard(frameLock_);
    return front_;
}

void VideoView::setCropGeometry(std::optional<QString> geometry) {
    if (crop_ == geometry) return;
    crop_ = std::move(geometry);
    emit placementChanged();
}

void VideoView::setAspectRatio(std::optional<QString> geometry) {
    if (aspectRatio_ == geometry) return;
    aspectRatio_ = std::move(geometry);
    emit placementChanged();
}

void VideoView::setSourceAspect(double aspect) {
    if (sourceAspect_ == aspect) return;
    sourceAspect_ = aspect;
    emit placementChanged();
}

std::optional<VideoPlacement> VideoView::placement(QSizeF surface, QSize frameSize) const {
    return placeVideo(surface, QSizeF(frameSize), sourceAspect_, crop_, aspectRatio_);
}

std::optional<std::vector<uint8_t>> VideoView::greyPicture(const Frame& frame, QSize size) {
    if (frame.image.isNull() || frame.size.isEmpty() || size.isEmpty()) return std::nullopt;
    if (frame.size.width() > frame.image.width() || frame.size.height() > frame.image.height())
        return std::nullopt;
    QImage pixels = frame.image;
    if (pixels.format() != QImage::Format_RGB32 && pixels.format() != QImage::Format_ARGB32)
        pixels = pixels.convertToFormat(QImage::Format_RGB32);
    // Only the visible part; rows and lines past it are padding.
    std::vector<uint8_t> grey =
        greyBoxes(pixels.constBits(), frame.size.width(), frame.size.height(),
                  static_cast<size_t>(pixels.bytesPerLine()), size.width(), size.height());
    if (grey.empty()) return std::nullopt;
    return grey;
}

void VideoView::requestSnapshot(QSize size) {
    const SizeKey key(size.width(), size.height());
    const uint64_t request = ++lastRequest_;
    snapshots_[key] = Snapshot{request, false, std::nullopt};
    // The frame shares the picture's pixels; the player writes its next one elsewhere.
    Reduction reduction{key, request, latestFrame(), size};
    {
        // The job waits under a lock of its own, not only under the pool's.
        std::lock_guard guard(reductionLock_);
        reductions_.push_back(std::move(reduction));
    }
    reducer_.start([this] { reduceNext(); });
}

void VideoView::reduceNext() {
    Reduction reduction;
    {
        std::lock_guard guard(reductionLock_);
        reduction = std::move(reductions_.front());
        reductions_.pop_front();
    }
    std::optional<std::vector<uint8_t>> picture = greyPicture(reduction.frame, reduction.size);
    // The pool finishes its work before the view goes, so the view is there to post to.
    inbox_.post([this, key = reduction.key, request = reduction.request,
                 picture = std::move(picture)]() mutable { keepSnapshot(key, request, std::move(picture)); });
}

void VideoView::keepSnapshot(SizeKey key, uint64_t request, std::optional<std::vector<uint8_t>> picture) {
    const auto found = snapshots_.find(key);
    // An answer to a request that was taken or asked again is not kept.
    if (found == snapshots_.end() || found->second.request != request) return;
    found->second.answered = true;
    found->second.picture = std::move(picture);
}

std::optional<std::vector<uint8_t>> VideoView::takeSnapshot(QSize size) {
    const auto found = snapshots_.find(SizeKey(size.width(), size.height()));
    if (found == snapshots_.end()) return std::nullopt;
    std::optional<std::vector<uint8_t>> picture;
    if (found->second.answered) picture = std::move(found->second.picture);
    snapshots_.erase(found);
    return picture;
}

bool VideoView::snapshotReady(QSize size) const {
    const auto found = snapshots_.find(SizeKey(size.width(), size.height()));
    return found != snapshots_.end() && found->second.answered;
}

unsigned VideoView::formatCallback(void** opaque, char* chroma, unsigned* width, unsigned* height,
                                   unsigned* pitches, unsigned* lines) {
    auto* view = static_cast<VideoView*>(*opaque);
    if (*width == 0 || *height == 0 || *width > kMaxSide || *height > kMaxSide) return 0;
    // 32-bit RGB, 0x00RRGGBB per pixel in native order: QImage's RGB32 layout.
    std::memcpy(chroma, "RV32", 4);
    // Asked at the visible size, libVLC converts the picture without a scale and the decoder's
    // padding lines never reach the view.
    const QSize visible = visiblePictureSize(QSize(static_cast<int>(*width), static_cast<int>(*height)));
    *width = static_cast<unsigned>(visible.width());
    *height = static_cast<unsigned>(visible.height());
    const unsigned rowPixels = alignedTo32(*width * 4) / 4;
    const unsigned lineCount = alignedTo32(*height);
    pitches[0] = rowPixels * 4;
    lines[0] = lineCount;
    std::lock_guard guard(view->frameLock_);
    view->back_ = QImage(static_cast<int>(rowPixels), static_cast<int>(lineCount), QImage::Format_RGB32);
    view->back_.fill(Qt::black);
    view->front_.image = QImage();
    view->front_.size = QSize(static_cast<int>(*width), static_cast<int>(*height));
    return view->back_.isNull() ? 0 : 1;
}

void VideoView::cleanupCallback(void* opaque) {
    auto* view = static_cast<VideoView*>(opaque);
    {
        std::lock_guard guard(view->frameLock_);
        view->back_ = QImage();
        view->front_ = Frame{QImage(), QSize(), view->front_.serial + 1};
    }
    view->wakeMainThread();
}

void* VideoView::lockCallback(void* opaque, void** planes) {
    auto* view = static_cast<VideoView*>(opaque);
    std::lock_guard guard(view->frameLock_);
    // bits() copies first when a reader still holds this buffer, so readers never see it change.
    planes[0] = view->back_.bits();
    return nullptr;
}

void VideoView::displayCallback(void* opaque, void* /*picture*/) {
    auto* view = static_cast<VideoView*>(opaque);
    {
        std::lock_guard guard(view->frameLock_);
        std::swap(view->back_, view->front_.image);
        ++view->front_.serial;
        if (view->back_.isNull()) view->back_ = QImage(view->front_.image.size(), QImage::Format_RGB32);
    }
    view->wakeMainThread();
}

void VideoView::wakeMainThread() {
    // One wake-up in flight at a time; the main thread reads whatever is latest then.
    if (wakePending_.exchange(true)) return;
    inbox_.post([this] {
        wakePending_ = false;
        emit frameArrived();
    });
}

} // namespace ondrel
