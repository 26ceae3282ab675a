#pragma once

#include <QQuickItem>
#include <QString>
#include <QVariant>

namespace ondrel {

// The small tags in a poster's top-leading corner: the category chip, "CC" for a subtitled and
// "4K" for a 4K variant, each a child label named "cardTag_<kind>". Takes no space when there
// are none. The labels are pictures made once per window, as a grid makes many cards a frame.
class CardTagsView : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QVariant category READ category WRITE setCategory NOTIFY changed)
    Q_PROPERTY(int section READ section WRITE setSection NOTIFY changed)
    Q_PROPERTY(bool showChip READ showChip WRITE setShowChip NOTIFY changed)
    // Placed from the right, as a mirrored row is.
    Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY changed)

public:
    explicit CardTagsView(QQuickItem* parent = nullptr);

    QString name() const { return name_; }
    void setName(const QString& name);
    QVariant category() const { return category_; }
    void setCategory(const QVariant& category);
    int section() const { return section_; }
    void setSection(int section);
    bool showChip() const { return showChip_; }
    void setShowChip(bool showChip);
    bool mirrored() const { return mirrored_; }
    void setMirrored(bool mirrored);

signals:
    void changed();

protected:
    void componentComplete() override;
    void updatePolish() override;

private:
    void tagsChanged();
    void relayout();

    QString name_;
    QVariant category_;
    int section_ = 1;
    bool showChip_ = true;
    bool mirrored_ = false;
};

} // namespace ondrel
