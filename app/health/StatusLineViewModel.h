#pragma once

#include "core/reports/status/StatusLine.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {

// A status line as its view draws it: per segment an optional icon with its tint and the
// label, then the tail, and the sentence a screen reader speaks for the whole row. The screen
// that shows the line feeds it; the view only lays the pieces out. Main thread only.
class StatusLineViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool present READ present NOTIFY changed)
    // Per segment {label, icon, tint}; icon is empty for a plain statement.
    Q_PROPERTY(QVariantList segments READ segments NOTIFY changed)
    // Shown after the separator.
    Q_PROPERTY(bool hasTail READ hasTail NOTIFY changed)
    Q_PROPERTY(QString tail READ tail NOTIFY changed)
    Q_PROPERTY(QString spoken READ spoken NOTIFY changed)
    Q_PROPERTY(QString lang READ lang WRITE setLang NOTIFY changed)
    Q_PROPERTY(QString separator READ separator CONSTANT)

public:
    static constexpr const char* kSeparator = "  ·  ";
    static constexpr const char* kCheckIcon = "checkmark.circle.fill";
    static constexpr const char* kCrossIcon = "xmark.circle.fill";

    struct Piece {
        std::string label;
        std::string icon; // empty: no icon
        QColor tint;
        friend bool operator==(const Piece&, const Piece&) = default;
    };

    explicit StatusLineViewModel(QObject* parent = nullptr);

    // What the row shows for a line: network and reach segments get a check or a cross.
    static std::vector<Piece> pieces(const StatusLine& line);

    void setLine(std::optional<StatusLine> line);
    const std::optional<StatusLine>& line() const { return line_; }

    bool present() const { return line_.has_value(); }
    QVariantList segments() const;
    bool hasTail() const { return line_ && line_->tail; }
    QString tail() const;
    QString spoken() const;
    QString lang() const { return lang_; }
    void setLang(const QString& lang);
    QString separator() const { return QString::fromUtf8(kSeparator); }

signals:
    void changed();

private:
    std::optional<StatusLine> line_;
    QString lang_;
};

} // namespace ondrel
