#pragma once

#include "app/model/PendingAnswers.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <map>

namespace ondrel {

class AppModel;

// What the live screen reads and calls beyond the model's own properties: the geometry, the
// group titles and menus, the sort pill, the channel rows' running programmes and clicks, the
// now-and-next card, the guide list and the status cards' decisions. Every value is read from
// the model when asked; `revision` rises whenever something they depend on changed, so a
// binding that reads it is evaluated again. Main thread only.
class LiveScreen : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* model READ modelObject WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    // The model's row lists, which stay the model's own.
    Q_PROPERTY(QObject* groupRows READ groupRows NOTIFY modelChanged)
    Q_PROPERTY(QObject* channelRows READ channelRows NOTIFY modelChanged)
    Q_PROPERTY(bool liveSortable READ liveSortable NOTIFY revisionChanged)
    Q_PROPERTY(QVariantMap sortPill READ sortPill NOTIFY revisionChanged)
    Q_PROPERTY(QString movingGroup READ movingGroup NOTIFY revisionChanged)
    Q_PROPERTY(bool moving READ moving NOTIFY revisionChanged)
    Q_PROPERTY(QVariantMap card READ card NOTIFY revisionChanged)
    Q_PROPERTY(QVariantMap guideHeader READ guideHeader NOTIFY revisionChanged)
    Q_PROPERTY(QVariantList programs READ programs NOTIFY programsRevisionChanged)
    Q_PROPERTY(bool programsLoading READ programsLoading NOTIFY programsRevisionChanged)
    Q_PROPERTY(int scrollIndex READ scrollIndex NOTIFY programsRevisionChanged)
    Q_PROPERTY(QString guideIdentity READ guideIdentity NOTIFY programsRevisionChanged)
    Q_PROPERTY(bool guideShown READ guideShown NOTIFY revisionChanged)
    Q_PROPERTY(bool countryToggleShown READ countryToggleShown NOTIFY revisionChanged)
    Q_PROPERTY(QVariantList railChips READ railChips NOTIFY revisionChanged)
    Q_PROPERTY(QString countryHeading READ countryHeading NOTIFY revisionChanged)

public:
    explicit LiveScreen(QObject* parent = nullptr);
    ~LiveScreen() override;

    QObject* modelObject() const;
    void setModel(QObject* model);
    int revision() const { return revision_; }
    QObject* groupRows() const;
    QObject* channelRows() const;

    // LiveGeometry of the design size as a map of its ten fields.
    Q_INVOKABLE static QVariantMap geometry(int w, int h);

    // The group column.
    Q_INVOKABLE void toggleGroups();
    // {code, rest}: the title of a group key (empty: all channels), the code part drawn in the
    // accent colour; both plain text.
    Q_INVOKABLE QVariantMap groupTitle(const QString& key, const QVariant& plain) const;
    // [{key, text}] of a group row's menu.
    Q_INVOKABLE QVariantList groupMenu(const QString& key) const;
    Q_INVOKABLE void groupMenuAction(const QString& entry, const QString& key);
    // A click on a group row: the drop of a pending move, else opening the group.
    Q_INVOKABLE void clickGroup(const QString& key);
    Q_INVOKABLE void cycleSort();
    bool liveSortable() const;
    QVariantMap sortPill() const;
    QString movingGroup() const;
    bool moving() const;
    bool countryToggleShown() const;
    // [{key, label, tooltip, selected}] of the country rail.
    QVariantList railChips() const;
    // The selected country's name while a country is selected, else empty.
    QString countryHeading() const;
    Q_INVOKABLE void setCountryOn(bool on);
    Q_INVOKABLE void pickCountry(const QString& key);

    // The channel rows, by position in the channel list.
    // {now: title or undefined, start, end, archive, highlighted}.
    Q_INVOKABLE QVariantMap rowInfo(int row) const;
    // Answers whether the full window is to open after the click.
    Q_INVOKABLE bool clickRow(int row);
    // [{key, text, checked, listId}] of a row's menu (the favourites form by the preference).
    Q_INVOKABLE QVariantList rowMenu(int row) const;
    Q_INVOKABLE bool multiFavLists() const;
    Q_INVOKABLE void playFull(int row);
    Q_INVOKABLE void toggleInList(int row, qint64 listId);
    Q_INVOKABLE void toggleSingle(int row);

    // The card and the guide column.
    QVariantMap card() const;
    QVariantMap guideHeader() const;
    QVariantList programs() const;
    bool programsLoading() const;
    int scrollIndex() const;
    QString guideIdentity() const;
    bool guideShown() const;
    // Answers whether the full window is to open after the click.
    Q_INVOKABLE bool clickProgram(int index);

    // The prompts of the model while this screen is shown: each is asked through a signal and
    // answered later by its token; an answer for a token no longer waiting does nothing.
    Q_INVOKABLE void answerName(int token, const QVariant& typed);
    Q_INVOKABLE void answerDelete(int token, bool confirmed);
    Q_INVOKABLE void answerPin(int token, const QVariant& typed);

signals:
    void modelChanged();
    void revisionChanged();
    // The guide list and its loading flag: only a new channel or new programmes change them.
    void programsRevisionChanged();
    void nameWanted(int token, const QString& title, const QString& name);
    void deleteWanted(int token, const QString& message, const QString& body);
    void pinWanted(int token, const QString& message);

private:
    void bump();
    void installPrompts();
    int ask(std::function<void(const QVariant&)> answer);
    void answer(int token, const QVariant& value);

    QPointer<AppModel> model_;
    int revision_ = 0;
    PendingAnswers answers_;
};

} // namespace ondrel
