#include "app/vodview/VodLook.h"

#include "core/lists/index/LI.h"
#include "core/model/CountryNames.h"
#include "core/program/L10n.h"
#include "core/vod/VodFormat.h"
#include "core/vod/VodTitle.h"
#include "core/vod/view/AirDate.h"
#include "core/vod/view/CategoryTitle.h"
#include "core/vod/view/EpisodeMarks.h"
#include "core/vod/view/PaneGeometry.h"
#include "core/vod/view/PosterText.h"

namespace ondrel {
namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

std::optional<std::string> optionalText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    return value.toString().toStdString();
}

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

QString VodLook::text(const QString& key) const {
    return qt(L10n::t(key.toStdString()));
}

QString VodLook::cleanTitle(const QString& name) const {
    return qt(VodTitle::clean(name.toStdString()));
}

QString VodLook::initial(const QString& name) const {
    return qt(VodView::posterInitial(name.toStdString()));
}

QString VodLook::rating(const QVariant& rating) const {
    return qt(VodFormat::rating(optionalText(rating)).value_or(std::string()));
}

QVariantList VodLook::cardTags(const QString& name, const QVariant& category, int section,
                               bool showChip) const {
    const std::optional<std::string> cat = optionalText(category);
    const std::string chip = showChip ? LI::cardChip(section, cat) : std::string();
    QVariantList tags;
    for (const VodView::CardTag& tag : VodView::cardTags(name.toStdString(), cat, chip)) {
        const char* kind = tag.kind == VodView::CardTag::Kind::chip        ? "chip"
                           : tag.kind == VodView::CardTag::Kind::subtitles ? "cc"
                                                                           : "4k";
        tags.push_back(QVariantMap{{"kind", QString::fromLatin1(kind)}, {"text", qt(tag.text)}});
    }
    return tags;
}

QVariantMap VodLook::categoryTitle(int section, const QString& group, bool railOn, bool badgesHidden) const {
    const std::string name = group.toStdString();
    const VodView::CategoryTitle title =
        VodView::categoryTitle(LI::lblOfCat(section, name, name, false), railOn, badgesHidden);
    return {{"code", qt(title.code)}, {"rest", qt(title.rest)}};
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

int VodLook::neighbourOffset(int step) const {
    return VodView::neighbourOffset(step, L10n::code());
}

QString VodLook::seasonChip(qint64 number) const {
    return qt(VodView::seasonChip(number));
}

double VodLook::progressFraction(bool watched, const QVariant& at) const {
    return VodView::progressFraction(watched, position(at));
}

double VodLook::startSeconds(const QVariant& at) const {
    return VodView::startSeconds(position(at));
}

QString VodLook::episodeInfo(qint64 durationSecs, const QVariant& releaseDate) const {
    return qt(VodView::episodeInfo(durationSecs,
                                   VodView::airDateText(optionalText(releaseDate), L10n::code()),
                                   L10n::t("VodView.minutesTail")));
}

QString VodLook::airDate(const QVariant& releaseDate) const {
    return qt(VodView::airDateText(optionalText(releaseDate), L10n::code()).value_or(std::string()));
}

int VodLook::seriesBlock(bool hasSeasons, bool loading) const {
    return static_cast<int>(VodView::seriesBlock(hasSeasons, loading));
}

} // namespace ondrel
