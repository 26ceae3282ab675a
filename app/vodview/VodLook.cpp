/*
 * Gives the interface layer access to the core's texts, sizes and rules, translating between Qt
 * types and the standard types the core uses. Most methods are one conversion in, one core call
 * and one conversion out, and keep no state here. openSoleTitle is the exception: it hands over
 * two callbacks that look at the browse object and may later open its single title through another
 * object.
 */
#include "app/vodview/VodLook.h"

#include "app/engine/QtTimerSource.h"
#include "app/vodview/VodValues.h"
#include "core/lists/groups/GroupCountry.h"
#include "core/lists/index/LI.h"
#include "core/model/CountryNames.h"
#include "core/program/L10n.h"
#include "core/vod/VodTitle.h"
#include "core/vod/view/AirDate.h"
#include "core/vod/view/BandMeta.h"
#include "core/vod/view/CategoryTitle.h"
#include "core/vod/view/DirectOpen.h"
#include "core/vod/view/EpisodeMarks.h"
#include "core/vod/view/PaneGeometry.h"

#include <QAbstractItemModel>
#include <QPointer>

namespace ondrel {
namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// Expects a map with positionMs and durationMs. A null value, another type without a map form or
// an empty map means no position; in a map that has other content, a missing key reads as 0.
std::optional<ResumeRow> position(const QVariant& value) {
    const QVariantMap map = value.toMap();
    if (map.isEmpty()) return std::nullopt;
    return ResumeRow{.positionMs = map.value(QStringLiteral("positionMs")).toLongLong(),
                     .durationMs = map.value(QStringLiteral("durationMs")).toLongLong()};
}

} // namespace

QString VodLook::lang() const {
    return qt(L10n::code());
}

QString VodLook::allKey() const {
    return qt(GroupCountry::all);
}

QString VodLook::favKey() const {
    return qt(GroupCountry::fav);
}

// The stored choice is resolved against the keys on offer, in the order given, so the result
// depends on both.
QString VodLook::chosenCountry(const QString& stored, const QStringList& offered) const {
    std::vector<std::string> keys;
    for (const QString& key : offered)
        keys.push_back(key.toStdString());
    return qt(GroupCountry::resolve(stored.toStdString(), keys));
}

QString VodLook::text(const QString& key) const {
    return qt(L10n::t(key.toStdString()));
}

QString VodLook::cleanTitle(const QString& name) const {
    return qt(VodTitle::clean(name.toStdString()));
}

QVariantMap VodLook::categoryTitle(int section, const QString& group, bool railOn, bool badgesHidden) const {
    const std::string name = group.toStdString();
    // The group name serves as both name arguments of the label lookup; the label found is then
    // split into a code and the rest, returned under those two keys.
    const VodView::CategoryTitle title =
        VodView::categoryTitle(LI::lblOfCat(section, name, name, false), railOn, badgesHidden);
    return {{"code", qt(title.code)}, {"rest", qt(title.rest)}};
}

// Null fields reach the core as absent values instead of empty texts, which keeps the two cases
// apart.
QString VodLook::bandMeta(const QVariant& year, const QVariant& rating, const QVariant& genre) const {
    return qt(VodView::bandMeta(optionalText(year), optionalText(rating), optionalText(genre)));
}

QString VodLook::countryName(const QString& code) const {
    return qt(CountryNames::name(code.toStdString()));
}

QVariantMap VodLook::gridColumns(double available) const {
    const VodView::GridColumns columns = VodView::gridColumns(available);
    return {{"count", columns.count}, {"width", columns.width}};
}

double VodLook::posterWidth(double pageWidth, double pageHeight) const {
    return VodView::posterWidth(pageWidth, pageHeight);
}

// The step is combined with the current language code, so callers should not work out the offset
// from the step alone.
int VodLook::neighbourOffset(int step) const {
    return VodView::neighbourOffset(step, L10n::code());
}

QString VodLook::seasonChip(qint64 number) const {
    return qt(VodView::seasonChip(number));
}

// This and startSeconds read the same position map, so one value from the interface can serve
// both.
double VodLook::progressFraction(bool watched, const QVariant& at) const {
    return VodView::progressFraction(watched, position(at));
}

double VodLook::startSeconds(const QVariant& at) const {
    return VodView::startSeconds(position(at));
}

QString VodLook::episodeInfo(qint64 durationSecs, const QVariant& releaseDate) const {
    // The date text is passed on still optional, so the core can tell a missing date from a
    // present one; airDate below has to return a string and turns a missing date into an empty
    // one.
    return qt(VodView::episodeInfo(durationSecs,
                                   VodView::airDateText(optionalText(releaseDate), L10n::code()),
                                   L10n::t("VodView.minutesTail")));
}

QString VodLook::airDate(const QVariant& releaseDate) const {
    return qt(VodView::airDateText(optionalText(releaseDate), L10n::code()).value_or(std::string()));
}

namespace {

// The value of a named role in one row of a list model.
QVariant roleValue(const QAbstractItemModel& list, int row, const QByteArray& role) {
    const QHash<int, QByteArray> names = list.roleNames();
    for (auto it = names.begin(); it != names.end(); ++it)
        if (it.value() == role) return list.data(list.index(row, 0), it.key());
    return {};
}

} // namespace

bool VodLook::directOpenQualifies(bool isCategory, qint64 count, bool moving) const {
    return VodView::directOpenQualifies(isCategory, count, moving);
}

bool VodLook::adultCategory(const QString& name) const {
    return LI::adultGrp(name.toStdString());
}

// Both objects are held through QPointer, as either may be destroyed before a callback runs. Their
// properties, the roles and the method are found by name at run time, so renaming "selected",
// "items", "category", "itemId" or "open" elsewhere compiles but breaks this.
void VodLook::openSoleTitle(QObject* browse, QObject* holder, const QString& category) const {
    const QPointer<QObject> vm(browse);
    const QPointer<QObject> cat(holder);
    VodView::DirectOpen::start(
        qtTimers(), category.toStdString(),
        {.look = [vm]() -> std::optional<VodView::DirectOpenLook> {
             // No value says that the browse object is gone; a missing list still gives a look
             // that carries the selection.
             if (!vm) return std::nullopt;
             VodView::DirectOpenLook look;
             look.selected = vm->property("selected").toString().toStdString();
             const auto* items = qobject_cast<QAbstractItemModel*>(vm->property("items").value<QObject*>());
             if (!items) return look;
             look.itemCount = static_cast<size_t>(items->rowCount());
             // The category is read only for a single row: with 0 or 2 rows it stays unset, and
             // row 0 is never asked for in an empty list.
             if (look.itemCount == 1) look.soleCategory = optionalText(roleValue(*items, 0, "category"));
             return look;
         },
         .open =
             [vm, cat] {
                 // Everything is checked again, since the list may have changed after the last
                 // look. Without the second row count, the first of several titles could be
                 // opened.
                 if (!vm || !cat) return;
                 const auto* items =
                     qobject_cast<QAbstractItemModel*>(vm->property("items").value<QObject*>());
                 if (!items || items->rowCount() != 1) return;
                 const QString id = roleValue(*items, 0, "itemId").toString();
                 QMetaObject::invokeMethod(cat.data(), "open", Q_ARG(QString, id));
             }});
}

// The enum crosses over as its number, so reordering its values would change what callers compare
// against.
int VodLook::seriesBlock(bool hasSeasons, bool loading) const {
    return static_cast<int>(VodView::seriesBlock(hasSeasons, loading));
}

} // namespace ondrel
