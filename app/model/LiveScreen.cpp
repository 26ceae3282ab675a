/*
 * Adapts the application model to the QML live view. Reads are answered on the spot with strings,
 * maps and lists built from the model's parts and state, and clicks come back as calls on those
 * parts. The object itself keeps only a guarded model pointer, a revision counter and the prompts
 * still waiting for an answer. setModel has to run first, because it connects the model's change
 * signals to bump and installs the prompts; until then, reads of the model give empty, false or
 * -1. A prompt leaves as a signal carrying a token and returns through answerName, answerDelete or
 * answerPin.
 */
#include "app/model/LiveScreen.h"

#include "app/model/AppModel.h"
#include "app/player/SessionValues.h"
#include "core/base/Clock.h"
#include "core/guide/EpgClock.h"
#include "core/guide/EpgText.h"
#include "core/lists/groups/ChannelNaming.h"
#include "core/lists/groups/TvGroupLabels.h"
#include "core/lists/order/FavKey.h"
#include "core/model/CountryNames.h"
#include "core/model/window/LiveGeometry.h"
#include "core/model/window/LiveScreenRules.h"
#include "core/model/ModelContext.h"
#include "core/prefs/Preferences.h"
#include "core/program/L10n.h"
#include "core/text/TextFormat.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QThreadPool>

namespace ondrel {
namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int64_t nowSec(AppModel& model) {
    return model.parts().context().clock.wallSeconds();
}

// The view writes "all channels" as an empty key, while the rules and the move code take an absent
// optional for it.
std::optional<std::string> keyOf(const QString& key) {
    if (key.isEmpty()) return std::nullopt;
    return key.toStdString();
}

// Gives null for a row outside the visible list, so callers must test the result. The negative
// test has to come before the cast: -1 cast to size_t would be a huge number. The pointer belongs
// to the model's list, which is why callers pass on a copy of the channel when they start playback
// or toggle a favourite.
const Channel* rowChannel(AppModel& model, int row) {
    const std::vector<const Channel*>& rows = model.parts().live().visible();
    if (row < 0 || static_cast<size_t>(row) >= rows.size()) return nullptr;
    return rows[static_cast<size_t>(row)];
}

QVariantMap entry(const QString& key, const QString& text) {
    return {{"key", key}, {"text", text}};
}

} // namespace

LiveScreen::LiveScreen(QObject* parent)
    : QObject(parent) {}

// The installed prompts capture this object, so they are replaced by empty ones before it goes
// away. If the model was destroyed first, the QPointer is already null and there is nothing to
// clear.
LiveScreen::~LiveScreen() {
    if (!model_) return;
    model_->parts().favorites().setPrompts({}, {});
    model_->parts().lock().setPrompt({});
}

// Turns the model's callback-style prompts into signals. Each handler first stores its callback
// through ask and only then emits, so a view that answers from within the signal already finds its
// token waiting. For names and PINs a null answer becomes nullopt, meaning no input, which stays
// distinct from an empty text that was really typed.
void LiveScreen::installPrompts() {
    ModelParts& parts = model_->parts();
    parts.favorites().setPrompts(
        [this](const std::string& title, const std::string& name, FavoritesModel::NameAnswer done) {
            const int token = ask([done](const QVariant& typed) {
                done(typed.isNull() ? std::nullopt
                                    : std::optional<std::string>(typed.toString().toStdString()));
            });
            emit nameWanted(token, qt(title), qt(name));
        },
        [this](const std::string& message, const std::string& body, std::function<void(bool)> done) {
            // A null answer converts to false, so anything but a clear yes counts as not
            // confirmed.
            const int token = ask([done](const QVariant& confirmed) { done(confirmed.toBool()); });
            emit deleteWanted(token, qt(message), qt(body));
        });
    parts.lock().setPrompt([this](const std::string& message,
                                  std::function<void(std::optional<std::string>)> done) {
        const int token = ask([done](const QVariant& typed) {
            done(typed.isNull() ? std::nullopt : std::optional<std::string>(typed.toString().toStdString()));
        });
        emit pinWanted(token, qt(message));
    });
}

int LiveScreen::ask(std::function<void(const QVariant&)> answer) {
    return answers_.wait(std::move(answer));
}

// The revision rises only when the token was still waiting; a late or repeated answer leaves the
// bindings alone.
void LiveScreen::answer(int token, const QVariant& value) {
    if (answers_.answer(token, value)) bump();
}

// QML may hand over undefined, which arrives as an invalid variant, or null, which arrives as a
// null one. Both are folded into an empty QVariant, the value the stored callback reads as no
// input; anything else is reduced to its text.
void LiveScreen::answerName(int token, const QVariant& typed) {
    answer(token, typed.isValid() && !typed.isNull() ? QVariant(typed.toString()) : QVariant());
}

void LiveScreen::answerDelete(int token, bool confirmed) {
    answer(token, confirmed);
}

void LiveScreen::answerPin(int token, const QVariant& typed) {
    answer(token, typed.isValid() && !typed.isNull() ? QVariant(typed.toString()) : QVariant());
}

QObject* LiveScreen::modelObject() const {
    return model_.data();
}

// Takes one model and keeps it: a null, an object of another type or a second model while the
// first lives is ignored. That also keeps the signals from being connected twice and the prompts
// from being installed twice.
void LiveScreen::setModel(QObject* object) {
    auto* model = qobject_cast<AppModel*>(object);
    if (!model || model_) return;
    model_ = model;
    // Every state change that a revision-bound property depends on needs its signal in this list;
    // a property reading other state would keep showing its old value.
    for (auto signal :
         {&AppModel::playingChanged, &AppModel::nowTitlesChanged, &AppModel::programsChanged,
          &AppModel::groupChanged, &AppModel::showGroupsChanged, &AppModel::liveSortChanged,
          &AppModel::favListsChanged, &AppModel::favouritesChanged, &AppModel::langTickChanged,
          &AppModel::toastChanged, &AppModel::channelsChanged, &AppModel::guideOpenChanged,
          &AppModel::countryOnChanged, &AppModel::countryIndexChanged, &AppModel::hiddenGroupsChanged})
        connect(model, signal, this, &LiveScreen::bump);
    // The guide list has its own, rarer signal, so a toast or a sort change does not rebuild all
    // its rows. These three signals are also in the list above and therefore raise the revision as
    // well.
    for (auto signal : {&AppModel::playingChanged, &AppModel::programsChanged, &AppModel::langTickChanged})
        connect(model, signal, this, &LiveScreen::programsRevisionChanged);
    installPrompts();
    // Lists the model owns must never be taken over by the engine that shows them.
    QQmlEngine::setObjectOwnership(model->groupRows(), QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(model->visibleRows(), QQmlEngine::CppOwnership);
    // groupRows and channelRows notify through modelChanged, so this makes the view fetch both
    // lists; the bump then refreshes what was read while no model was set.
    emit modelChanged();
    bump();
}

QObject* LiveScreen::groupRows() const {
    return model_ ? model_->groupRows() : nullptr;
}

QObject* LiveScreen::channelRows() const {
    return model_ ? model_->visibleRows() : nullptr;
}

// The number itself has no meaning. It only has to differ from the last one, so that bindings
// reading it are evaluated again.
void LiveScreen::bump() {
    ++revision_;
    emit revisionChanged();
}

// Needs no model, being computed from the size alone. cardH is added to the fields of
// LiveGeometry: it is infoH, but at least kMinCardH, so in a low window the card can be taller
// than the space infoH describes.
QVariantMap LiveScreen::geometry(int w, int h) {
    const LiveGeometry g = LiveGeometry::of(w, h);
    return {{"w", QVariant::fromValue<qint64>(g.w)},
            {"h", QVariant::fromValue<qint64>(g.h)},
            {"listW", QVariant::fromValue<qint64>(g.listW)},
            {"rightX", QVariant::fromValue<qint64>(g.rightX)},
            {"rightW", QVariant::fromValue<qint64>(g.rightW)},
            {"previewH", QVariant::fromValue<qint64>(g.previewH)},
            {"previewW", QVariant::fromValue<qint64>(g.previewW)},
            {"previewX", QVariant::fromValue<qint64>(g.previewX)},
            {"infoY", QVariant::fromValue<qint64>(g.infoY)},
            {"infoH", QVariant::fromValue<qint64>(g.infoH)},
            {"cardH", QVariant::fromValue<qint64>(std::max(g.infoH, LiveGeometry::kMinCardH))}};
}

void LiveScreen::toggleGroups() {
    if (!model_) return;
    AppCore& core = model_->core();
    core.publish(ModelState::Field::showGroups, &ModelState::showGroups, !core.state().showGroups);
}

// The order of the cases decides the title. An empty key is "all channels"; a favourites key comes
// next, so its list label wins over any plain text passed in; a non-empty plain text is then used
// as it is. Only the remaining keys are split into a code and a rest.
QVariantMap LiveScreen::groupTitle(const QString& key, const QVariant& plain) const {
    if (!model_) return {};
    if (key.isEmpty()) return {{"code", QString()}, {"rest", model_->text("I18n.catAll")}};
    const std::string k = key.toStdString();
    if (FavKey::listId(k))
        return {{"code", QString()},
                {"rest", QStringLiteral("★ ") + qt(model_->parts().favorites().favLabel(k))}};
    if (plain.isValid() && !plain.isNull() && !plain.toString().isEmpty())
        return {{"code", QString()}, {"rest", plain.toString()}};
    // A key that does not carry a group title is used as the title itself.
    const auto [text, codeUnits] = TvGroupLabels::of(FavKey::groupTitle(k).value_or(k), false).display();
    const QString whole = qt(text);
    // The count is applied to a QString, so it is in UTF-16 units, and it is capped at the text's
    // length. With "DE Sport" and a count of 2, code becomes "DE" and rest " Sport"; with a count
    // of 20 the cap gives 8, so code takes the whole text and rest is empty.
    const auto n = static_cast<qsizetype>(std::min<size_t>(codeUnits, static_cast<size_t>(whole.size())));
    return {{"code", whole.left(n)}, {"rest", whole.mid(n)}};
}

// LiveScreenRules decides which entries appear and in what order. Each returned key serves twice:
// as the identifier of the menu text here, and as the value groupMenuAction compares against, so a
// new entry needs a branch there too.
QVariantList LiveScreen::groupMenu(const QString& key) const {
    if (!model_) return {};
    const std::optional<std::string> k = keyOf(key);
    const std::vector<std::string> keys = LiveScreenRules::groupMenu({
        .key = k,
        .favListId = k ? FavKey::listId(*k) : std::nullopt,
        .moving = model_->parts().move().movingGroup().has_value(),
        .multiFavLists = multiFavLists(),
        .lists = &model_->state().favLists,
    });
    QVariantList entries;
    for (const std::string& entryKey : keys)
        entries.push_back(entry(qt(entryKey), model_->text(qt(entryKey))));
    return entries;
}

// Receives a key handed out by groupMenu together with the group it was opened on. An unknown
// entry changes nothing in the model but still raises the revision.
void LiveScreen::groupMenuAction(const QString& entryKey, const QString& key) {
    if (!model_) return;
    ModelParts& parts = model_->parts();
    const std::string k = key.toStdString();
    if (entryKey == "I18n.grpMove") {
        parts.move().startMove(k);
    } else if (entryKey == "I18n.grpHide") {
        // Hiding works on the title inside the key, so a key without one is neither hidden nor
        // announced.
        if (const std::optional<std::string> title = FavKey::groupTitle(k)) {
            parts.live().setGroupHidden(*title, true);
            parts.notices().say(TextFormat::withArgument(model_->text("I18n.toastGrpHidden").toStdString(),
                                                         TvGroupLabels::of(*title, false).display().first));
        }
    } else if (entryKey == "I18n.favListNew") {
        // The new-list prompt is asked directly instead of through the favourites model. The
        // answer can come much later, so the callback tests the model again before using it. The
        // absent second argument of submitName goes with a name that belongs to no existing list.
        const int token = ask([this](const QVariant& typed) {
            if (model_ && !typed.isNull())
                model_->parts().favorites().submitName(typed.toString().toStdString(), std::nullopt);
        });
        emit nameWanted(token, model_->text("I18n.favNameTitleNew"), QString());
    } else if (entryKey == "I18n.favListRename") {
        parts.favorites().askRenameFavList(k);
    } else if (entryKey == "I18n.favListDelete") {
        parts.favorites().askDeleteFavList(k);
    }
    bump();
}

void LiveScreen::clickGroup(const QString& key) {
    if (!model_) return;
    ModelParts& parts = model_->parts();
    if (parts.move().movingGroup()) {
        // While a group is being moved, a click chooses its destination and does not open the
        // clicked group. Clicking "all channels" passes nullopt as the target.
        parts.move().dropMove(keyOf(key));
    } else {
        model_->openGroup(key);
    }
    bump();
}

// There is no bump here: the pill is refreshed through liveSortChanged, which setModel connects.
void LiveScreen::cycleSort() {
    if (!model_) return;
    model_->core().setLiveSort(LiveScreenRules::nextSort(model_->state().liveSort));
}

bool LiveScreen::liveSortable() const {
    return model_ && model_->parts().live().liveSortable();
}

// The switch has no default, so a compiler can warn when a new VodSort value lacks a pill; the
// return after it only serves values outside the enum. The "standard" flag lets the view tell the
// default order from a chosen one without comparing icons or labels.
QVariantMap LiveScreen::sortPill() const {
    if (!model_) return {};
    const VodSort sort = model_->state().liveSort;
    auto pill = [&](const char* icon, const QString& label) {
        return QVariantMap{
            {"icon", QString::fromLatin1(icon)}, {"label", label}, {"standard", sort == VodSort::standard}};
    };
    switch (sort) {
    case VodSort::standard:
        return pill("arrow.up.arrow.down", model_->text("Sort.std"));
    case VodSort::newest:
        return pill("sy_sirala_yeni", model_->text("Sort.newest"));
    case VodSort::az:
        return pill("sy_sirala_az", QStringLiteral("A–Z"));
    case VodSort::za:
        return pill("sy_sirala_za", QStringLiteral("Z–A"));
    case VodSort::year:
        return pill("sy_sirala_yil", model_->text("Sort.year"));
    case VodSort::rate:
        return pill("star", model_->text("Sort.rating"));
    }
    return {};
}

// No move and a move of an empty key look the same here; moving() tells them apart.
QString LiveScreen::movingGroup() const {
    if (!model_) return {};
    const std::optional<std::string>& moving = model_->parts().move().movingGroup();
    return moving ? qt(*moving) : QString();
}

bool LiveScreen::moving() const {
    return model_ && model_->parts().move().movingGroup().has_value();
}

bool LiveScreen::countryToggleShown() const {
    return model_ && model_->parts().live().countryToggleShown();
}

// The two special keys show a translated text as both label and tooltip. Any other key is its own
// label, and its tooltip is the country's name in the current language. The selected mark comes
// from countryResolved, the same source countryHeading uses, so chip and heading agree.
QVariantList LiveScreen::railChips() const {
    if (!model_) return {};
    const std::string selected = model_->parts().live().countryResolved();
    const std::string lang = L10n::code();
    QVariantList chips;
    for (const std::string& key : GroupCountry::railKeys(model_->state().countryIndex, false)) {
        QString label;
        if (key == GroupCountry::all) {
            label = model_->text("I18n.catAll");
        } else if (key == GroupCountry::other) {
            label = model_->text("GroupCountry.other");
        } else {
            label = qt(key);
        }
        const QString tooltip = key == GroupCountry::all || key == GroupCountry::other
                                    ? label
                                    : qt(CountryNames::name(key, lang));
        chips.push_back(QVariantMap{
            {"key", qt(key)}, {"label", label}, {"tooltip", tooltip}, {"selected", key == selected}});
    }
    return chips;
}

QString LiveScreen::countryHeading() const {
    if (!model_) return {};
    const std::string selected = model_->parts().live().countryResolved();
    if (!GroupCountry::isCountry(selected)) return {};
    if (selected == GroupCountry::other) return model_->text("GroupCountry.other");
    return qt(CountryNames::name(selected, L10n::code()));
}

void LiveScreen::setCountryOn(bool on) {
    if (model_) model_->parts().live().setCountryOn(on);
    bump();
}

void LiveScreen::pickCountry(const QString& key) {
    if (model_) model_->parts().live().pickCountry(key.toStdString());
    bump();
}

// A row without a running programme has no "now" and no "event" entry, so QML reads undefined for
// them. The highlight compares channel ids, because the playing channel is a separate copy and not
// the object in the row.
QVariantMap LiveScreen::rowInfo(int row) const {
    if (!model_) return {};
    const Channel* channel = rowChannel(*model_, row);
    if (!channel) return {};
    const std::optional<Channel>& playing = model_->state().playing;
    QVariantMap info{{"highlighted", playing && playing->id == channel->id},
                     {"archive", channel->archiveSid.has_value()},
                     {"id", qt(channel->id)},
                     {"num", QVariant::fromValue<qint64>(channel->num)},
                     {"logo", qt(channel->logo.value_or(std::string()))},
                     {"separator", channel->isSeparator},
                     {"name", qt(model_->parts().live().chName(*channel))}};
    if (const std::optional<EpgEvent> now = model_->parts().guide().nowEvent(*channel)) {
        info["now"] = qt(now->title);
        info["event"] = variantOf(*now);
    }
    return info;
}

// The click's outcome is settled before play is called, since playing changes the very state it
// was derived from: whether this channel was already playing and whether the preview is on. A
// separator or a row out of range does nothing.
bool LiveScreen::clickRow(int row) {
    if (!model_) return false;
    const Channel* channel = rowChannel(*model_, row);
    if (!channel || channel->isSeparator) return false;
    const std::optional<Channel>& playing = model_->state().playing;
    const LiveScreenRules::RowClick click = LiveScreenRules::rowClick(
        playing && playing->id == channel->id, model_->parts().playback().previewMode());
    if (click.play) model_->parts().playback().play(Channel(*channel));
    return click.fullscreen;
}

bool LiveScreen::multiFavLists() const {
    return model_ && model_->parts().context().prefs.flag(FavoritesModel::kMultiListsKey);
}

// With a single favourites list the menu has one "fav" entry whose text follows the channel's
// current state. With several lists it has one "favLists" entry holding a nested list, where a
// tick in the text marks the lists containing the channel.
QVariantList LiveScreen::rowMenu(int row) const {
    if (!model_) return {};
    const Channel* channel = rowChannel(*model_, row);
    if (!channel || channel->isSeparator) return {};
    QVariantList entries{entry("Ios.ctxPlay", model_->text("Ios.ctxPlay"))};
    FavoritesModel& favorites = model_->parts().favorites();
    if (!multiFavLists()) {
        const bool on = favorites.favIds().contains(channel->id);
        const QString key = on ? QStringLiteral("Ios.a11yFavOn") : QStringLiteral("Ios.a11yFavOff");
        entries.push_back(entry(QStringLiteral("fav"), model_->text(key)));
        return entries;
    }
    const auto member = favorites.favMem().find(channel->id);
    QVariantList lists;
    for (const FavList& list : favorites.pickerLists()) {
        // A list without an id is given -1, as the menu entry needs a plain number.
        const int64_t id = list.id.value_or(-1);
        const bool checked = member != favorites.favMem().end() && member->second.contains(id);
        const QString name = list.name.empty() ? model_->text("I18n.favoriten") : qt(list.name);
        lists.push_back(QVariantMap{{"listId", QVariant::fromValue<qint64>(id)},
                                    {"text", (checked ? QStringLiteral("✓ ") : QString()) + name}});
    }
    const std::string title = TextFormat::withArgument(model_->text("I18n.favChooseTitle").toStdString(),
                                                       ChannelNaming::clean(channel->name));
    entries.push_back(QVariantMap{{"key", "favLists"}, {"text", qt(title)}, {"lists", lists}});
    return entries;
}

void LiveScreen::playFull(int row) {
    if (!model_) return;
    const Channel* channel = rowChannel(*model_, row);
    if (!channel || channel->isSeparator) return;
    model_->parts().playback().play(Channel(*channel));
    model_->setFullscreen(true);
}

// Takes the listId that rowMenu handed out. A list without an id equals no number, so it is passed
// over, and an unknown listId toggles nothing.
void LiveScreen::toggleInList(int row, qint64 listId) {
    if (!model_) return;
    const Channel* channel = rowChannel(*model_, row);
    if (!channel) return;
    for (const FavList& list : model_->state().favLists) {
        if (list.id == listId) {
            model_->parts().favorites().toggle(Channel(*channel), list);
            // Leaving at once matters beyond speed: the toggle may change the lists being walked,
            // so the loop must not step on afterwards.
            break;
        }
    }
}

// Does nothing unless the row exists, the catalog store is there and an active id is set.
void LiveScreen::toggleSingle(int row) {
    if (!model_) return;
    const Channel* found = rowChannel(*model_, row);
    CatalogStore* store = model_->core().store();
    const std::optional<int64_t> active = model_->state().activeId;
    if (!found || !store || !active) return;
    // A sync may hold the catalog's writer for seconds: the write runs on a worker, and the
    // toast and the reload follow on the main thread in that order.
    QThreadPool::globalInstance()->start(
        [self = QPointer<LiveScreen>(this), store, active = *active, channel = Channel(*found)] {
            std::optional<CatalogStore::FavResult> result;
            try {
                // If either store call throws, the result stays empty and the main-thread part
                // ends without a toast or a reload.
                result = store->toggleFavorite(store->ensureDefaultFavList(active), channel);
            } catch (const std::exception&) {
                result.reset();
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, result] {
                    // The screen or its model may have gone while the worker was writing, so both
                    // are tested before use.
                    if (!self || !self->model_) return;
                    if (!result) return;
                    ModelParts& parts = self->model_->parts();
                    if (const auto key = LiveScreenRules::toggleToast(*result))
                        parts.notices().say(self->model_->text(qt(*key)).toStdString());
                    parts.favorites().loadFavs();
                    // Sent after the reload, so that bindings woken by it read the new favourites.
                    emit self->model_->favouritesChanged();
                },
                Qt::QueuedConnection);
        });
}

// Gives one of three forms, which the view tells apart by "form": "none" when nothing plays,
// "channel" when the playing channel has no current programme, and "programme" otherwise. "next"
// is present only when a following programme is known. "guide" tells whether the channel has a
// non-empty guide id, even if no programme was found.
QVariantMap LiveScreen::card() const {
    if (!model_) return {};
    const std::optional<Channel>& playing = model_->state().playing;
    if (!playing) return {{"form", "none"}, {"text", model_->text("I18n.noInformation")}};
    const bool guide = playing->epgChannelId && !playing->epgChannelId->empty();
    const QString channelLine =
        QString::number(playing->num) + "  " + qt(model_->parts().live().chName(*playing));
    const std::optional<EpgEvent> now = model_->parts().guide().nowEvent(*playing);
    if (!now) return {{"form", "channel"}, {"title", channelLine}, {"guide", guide}};
    const int64_t at = nowSec(*model_);
    QVariantMap card{
        {"form", "programme"},
        {"title", qt(now->title)},
        {"guide", guide},
        {"times", model_->text("Komfort.jetzt") + " · " + qt(EpgClock::hm(now->startSec)) + " – " +
                      qt(EpgClock::hm(now->endSec))},
        {"event", variantOf(*now)},
        {"minutes",
         QString::number(LiveScreenRules::minutesLeft(now->endSec, at)) + " " + model_->text("I18n.unitMin")},
        {"desc", qt(EpgText::clean(now->desc))},
    };
    if (const std::optional<EpgEvent> next = model_->parts().guide().nextEvent(*playing))
        card["next"] =
            model_->text("Komfort.danach") + "  " + qt(EpgClock::hm(next->startSec)) + "  " + qt(next->title);
    return card;
}

QVariantMap LiveScreen::guideHeader() const {
    if (!model_) return {};
    const std::optional<Channel>& playing = model_->state().playing;
    if (!playing) return {};
    QVariantMap header{
        {"logo", qt(playing->logo.value_or(std::string()))},
        {"title", QString::number(playing->num) + "  " + qt(ChannelNaming::clean(playing->name))}};
    if (playing->grp && !playing->grp->empty()) header["group"] = qt(ChannelNaming::clean(*playing->grp));
    return header;
}

// Time, zone and language are taken once before the loop, so all rows are judged against the same
// moment. The live and catch-up marks hold for the time of reading; the passing of time alone does
// not send programsRevisionChanged.
QVariantList LiveScreen::programs() const {
    if (!model_) return {};
    const std::vector<EpgEvent>& programs = model_->state().programs;
    const std::optional<Channel>& playing = model_->state().playing;
    const int64_t at = nowSec(*model_);
    const EpgClock::Zone zone;
    const std::string lang = L10n::code();
    const LiveScreenRules::Text text = [this](std::string_view key) {
        return model_->text(qt(key)).toStdString();
    };
    QVariantList rows;
    rows.reserve(static_cast<qsizetype>(programs.size()));
    for (size_t i = 0; i < programs.size(); ++i) {
        const EpgEvent& p = programs[i];
        const LiveScreenRules::GuideRow kind = LiveScreenRules::guideRow(p, playing, at);
        QVariantMap row{{"id", qt(p.identity())},
                        {"time", qt(zone.hm(p.startSec))},
                        {"title", qt(p.title)},
                        {"live", kind == LiveScreenRules::GuideRow::live},
                        {"catchUp", kind == LiveScreenRules::GuideRow::catchUp}};
        // The rule gets the whole list and the position instead of one programme, and a row for
        // which it returns nothing has no "header" entry.
        if (const auto header = LiveScreenRules::dayHeader(programs, i, at, zone, lang, text))
            row["header"] = qt(*header);
        rows.push_back(row);
    }
    return rows;
}

bool LiveScreen::programsLoading() const {
    return model_ && model_->parts().guide().programsLoading();
}

// -1 means there is no row to scroll to, also when no model is set.
int LiveScreen::scrollIndex() const {
    if (!model_) return -1;
    const std::optional<size_t> index =
        LiveScreenRules::scrollIndex(model_->state().programs, nowSec(*model_));
    return index ? static_cast<int>(*index) : -1;
}

// Taken from the first programme, so it tells whose guide the loaded list is, which can differ
// from the playing channel while programmes are still loading.
QString LiveScreen::guideIdentity() const {
    if (!model_ || model_->state().programs.empty()) return {};
    return qt(model_->state().programs.front().epgChannelId);
}

bool LiveScreen::guideShown() const {
    return model_ && model_->guideOpen() && model_->state().playing.has_value();
}

// The row is judged again at the time of the click, so a programme drawn as live that has since
// ended is no longer treated as live. Only a live row answers true; a catch-up row starts its
// playback and answers false. With 3 programmes, the valid indexes are 0 to 2.
bool LiveScreen::clickProgram(int index) {
    if (!model_) return false;
    const std::optional<Channel>& playing = model_->state().playing;
    const std::vector<EpgEvent>& programs = model_->state().programs;
    if (!playing || index < 0 || static_cast<size_t>(index) >= programs.size()) return false;
    // Copied, because starting playback can replace the programme list this entry sits in.
    const EpgEvent event = programs[static_cast<size_t>(index)];
    switch (LiveScreenRules::guideRow(event, playing, nowSec(*model_))) {
    case LiveScreenRules::GuideRow::live:
        return true;
    case LiveScreenRules::GuideRow::catchUp:
        model_->parts().playback().playCatchUp(Channel(*playing), event);
        return false;
    case LiveScreenRules::GuideRow::other:
        break;
    }
    return false;
}

} // namespace ondrel
