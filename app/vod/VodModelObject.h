#pragma once

#include "app/vod/VodLists.h"
#include "core/model/vod/VodModel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

namespace ondrel {

// The browse model of a films or series tab as QML reads it. Rows carry "rowId", "kind"
// ("group", "fav", "recent", "alle", "adult"), "label", "count" and "name" (the category);
// the column's entries add "entryId", "type" ("toggle", "countryHead", "row"), "on", "code"
// and "plain". One change signal for the scalar properties. Main thread only.
class VodModelObject final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(ondrel::VodMapRows* rows READ rows CONSTANT)
    Q_PROPERTY(ondrel::VodMapRows* catEntries READ catEntries CONSTANT)
    Q_PROPERTY(ondrel::VodItemRows* items READ items CONSTANT)
    Q_PROPERTY(QString selected READ selected NOTIFY changed)
    Q_PROPERTY(QVariantMap selectedRow READ selectedRow NOTIFY changed)
    Q_PROPERTY(QString toast READ toast NOTIFY changed)
    Q_PROPERTY(bool pinPrompt READ pinPrompt WRITE setPinPrompt NOTIFY changed)
    Q_PROPERTY(bool adultUnlocked READ adultUnlocked NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(QString movingId READ movingId WRITE setMovingId NOTIFY changed)
    Q_PROPERTY(bool countryOn READ countryOn WRITE setCountryOn NOTIFY changed)
    Q_PROPERTY(QString countrySel READ countrySel NOTIFY changed)
    Q_PROPERTY(bool countryToggleShown READ countryToggleShown NOTIFY changed)
    Q_PROPERTY(QStringList countryKeys READ countryKeys NOTIFY changed)
    Q_PROPERTY(int groupRowCount READ groupRowCount NOTIFY changed)
    Q_PROPERTY(bool groupBadgesHidden READ groupBadgesHidden NOTIFY changed)
    Q_PROPERTY(QString sort READ sort WRITE setSort NOTIFY changed)
    Q_PROPERTY(QStringList sortModes READ sortModes NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)

public:
    explicit VodModelObject(std::shared_ptr<VodModel> model, QObject* parent = nullptr);
    ~VodModelObject() override;

    const std::shared_ptr<VodModel>& model() const { return model_; }

    QString kind() const;
    VodMapRows* rows() { return &rows_; }
    VodMapRows* catEntries() { return &catEntries_; }
    VodItemRows* items() { return &items_; }
    QString selected() const;
    QVariantMap selectedRow() const;
    QString toast() const;
    bool pinPrompt() const { return model_->pinPrompt(); }
    void setPinPrompt(bool on) { model_->setPinPrompt(on); }
    bool adultUnlocked() const { return model_->adultUnlocked(); }
    bool empty() const { return model_->empty(); }
    QString movingId() const;
    // An empty text leaves move mode.
    void setMovingId(const QString& id);
    bool countryOn() const { return model_->countryOn(); }
    // Also stores the switch for the playlist, as the live list's switch does.
    void setCountryOn(bool on);
    QString countrySel() const;
    bool countryToggleShown() const { return model_->countryToggleShown(); }
    QStringList countryKeys() const;
    int groupRowCount() const { return model_->groupRowCount(); }
    bool groupBadgesHidden() const { return model_->groupBadgesHidden(); }
    QString sort() const;
    void setSort(const QString& raw);
    QStringList sortModes() const;
    QString query() const;
    void setQuery(const QString& query);

    Q_INVOKABLE void reload(bool keepSelection) { model_->reload(keepSelection); }
    // A row by its id ("fav", "recent", "alle", "adult", "g:" and the category).
    Q_INVOKABLE void select(const QString& rowId);
    Q_INVOKABLE void submitPIN(const QString& pin);
    // Opens adult categories without a PIN while the application has them open; false otherwise.
    Q_INVOKABLE bool unlock() { return model_->unlock(); }
    Q_INVOKABLE void say(const QString& text, int ms);
    // The title that many places from the one with the id; an empty map when there is none.
    Q_INVOKABLE QVariantMap neighbor(const QString& itemId, int offset) const;
    Q_INVOKABLE void startMove(const QString& rowId);
    Q_INVOKABLE void cancelMove() { model_->cancelMove(); }
    Q_INVOKABLE void hide(const QString& rowId);
    Q_INVOKABLE void pickCountry(const QString& key);

signals:
    void changed();
    // The grid got a new list.
    void itemsChanged();

private:
    void observe(VodModel::Field field);
    void refreshRows();
    void refreshEntries();
    std::optional<VodRow> row(const QString& rowId) const;

    std::shared_ptr<VodModel> model_;
    VodMapRows rows_;
    VodMapRows catEntries_;
    VodItemRows items_;
};

} // namespace ondrel
