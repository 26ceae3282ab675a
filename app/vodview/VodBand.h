#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

namespace ondrel {

class VodDetailModel;
class VodModelObject;

// The details behind the hero band: loaded for the grid's first title, kept only when that
// title is still first once the load has finished; an earlier load that ends later is dropped.
// `itemId` names the title whose details are shown, empty while none are.
class VodBand : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* vm READ vm WRITE setVm NOTIFY vmChanged)
    Q_PROPERTY(QString itemId READ itemId NOTIFY changed)
    Q_PROPERTY(QString backdrop READ backdrop NOTIFY changed)
    Q_PROPERTY(QString plot READ plot NOTIFY changed)
    Q_PROPERTY(QStringList metaParts READ metaParts NOTIFY changed)

public:
    using QObject::QObject;
    ~VodBand() override;

    QObject* vm() const;
    void setVm(QObject* vm);
    QString itemId() const;
    QString backdrop() const;
    QString plot() const;
    QStringList metaParts() const;

    // The grid's first title changed: loads its details, or forgets the band's with none.
    Q_INVOKABLE void follow();

signals:
    void vmChanged();
    void changed();

private:
    QPointer<VodModelObject> vm_;
    std::shared_ptr<VodDetailModel> shown_;
};

} // namespace ondrel
