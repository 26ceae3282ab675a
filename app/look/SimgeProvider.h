#pragma once

#include <QQuickImageProvider>

namespace ondrel {

// "image://simge/<key>/<rrggbb or aarrggbb>": the icon of a key drawn in a colour at the
// requested size (24 x 24 when none is asked); a transparent square when there is no icon.
class SimgeProvider final : public QQuickImageProvider {
public:
    SimgeProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

} // namespace ondrel
