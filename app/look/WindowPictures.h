#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>

class QQuickWindow;

namespace ondrel {

// A picture's key: its numbers and texts appended as they are, as formatting them costs more
// than finding the picture.
class PictureKey {
public:
    explicit PictureKey(char16_t kind) { key_.append(QChar(kind)); }
    PictureKey& add(quint32 value) {
        key_.append(QChar(static_cast<char16_t>(value & 0xffff)));
        key_.append(QChar(static_cast<char16_t>(value >> 16)));
        return *this;
    }
    // To a 64th of a pixel.
    PictureKey& add(qreal value) { return add(static_cast<quint32>(qRound(value * 64))); }
    PictureKey& add(const QString& text) {
        add(static_cast<quint32>(text.size()));
        key_.append(text);
        return *this;
    }
    const QString& text() const { return key_; }

private:
    QString key_;
};

// The pictures of one window that many of its items share (labels, tile backgrounds), made
// once for each look and pixel ratio and kept by the window; the render step reads them while
// the window's items wait.
class WindowPictures final : public QObject {
public:
    using QObject::QObject;

    static WindowPictures& of(QQuickWindow& window);

    template <class Draw>
    const QImage& picture(const PictureKey& pictureKey, Draw&& draw) {
        const QString& key = pictureKey.text();
        auto found = pictures_.find(key);
        if (found == pictures_.end()) {
            // Labels repeat (letters, ratings, category codes); a flood of distinct ones is
            // dropped whole rather than kept.
            if (pictures_.size() > 2048) pictures_.clear();
            found = pictures_.insert(key, draw());
        }
        return found.value();
    }

private:
    QHash<QString, QImage> pictures_;
};

} // namespace ondrel
