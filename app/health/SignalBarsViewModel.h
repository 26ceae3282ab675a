#pragma once

#include "core/reports/quality/QualityResult.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

// The four signal bars of a stream-quality level: how many are lit, in which colour, and
// what a screen reader says. The view binds `bars`, `hex` and `lang` and draws the rest.
// Not final: QML makes it through a type derived from it.
class SignalBarsViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int bars READ bars WRITE setBars NOTIFY changed)
    Q_PROPERTY(QString hex READ hex WRITE setHex NOTIFY changed)
    Q_PROPERTY(QString lang READ lang WRITE setLang NOTIFY changed)
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(QColor litColor READ litColor NOTIFY changed)
    Q_PROPERTY(QColor unlitColor READ unlitColor CONSTANT)
    Q_PROPERTY(QString spoken READ spoken NOTIFY changed)
    // The colour of each bar, leftmost first.
    Q_PROPERTY(QVariantList colors READ colors NOTIFY changed)

public:
    static constexpr int kCount = 4;
    // The neutral grey at about 35 % opacity.
    static constexpr uint32_t kUnlit = 0x598A8F98;

    explicit SignalBarsViewModel(QObject* parent = nullptr);

    // good for 3 bars or more, fair for 2, poor for 1, none for fewer.
    static std::string spoken(int bars, std::optional<std::string_view> lang);
    // Whether bar `index` (0 leftmost) is lit for a bar count; counts above 4 light all.
    static bool lit(int index, int bars) { return index < bars; }

    void setResult(const QualityResult& result);

    int bars() const { return bars_; }
    void setBars(int bars);
    QString hex() const { return hex_; }
    void setHex(const QString& hex);
    QString lang() const { return lang_; }
    void setLang(const QString& lang);
    int count() const { return kCount; }
    QColor litColor() const;
    QColor unlitColor() const;
    QString spoken() const;
    QVariantList colors() const;

signals:
    void changed();

private:
    int bars_ = 0;
    QString hex_;
    QString lang_;
};

} // namespace ondrel
