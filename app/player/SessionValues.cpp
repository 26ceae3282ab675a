/*
 * Turns the records a player session publishes into plain Qt values that QML can read. Each
 * variantOf overload handles one type and calls the others for its parts, so a record becomes a
 * map, a vector a list and an enumeration a text. Optional parts go through the template in the
 * header, which unwraps the value, picks the overload for its type and wraps the result again. The
 * functions keep no state, and views read the map keys by name, so a renamed key breaks its
 * readers without an error here.
 */
#include "app/player/SessionValues.h"

#include "core/reports/quality/QualityLevel.h"
#include "core/reports/report/ReportKind.h"

#include <string_view>

namespace ondrel {
namespace {

// The length is passed along, so the text needs no terminating zero and a view into a longer
// string converts only its own part.
QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// int64_t is long on some platforms and long long on others, and QVariant has no constructor for
// long; naming qint64 gives the same stored type on each.
QVariant number(int64_t value) {
    return QVariant::fromValue<qint64>(value);
}

QString levelName(QualityLevel level) {
    // There is no default case, so a compiler that checks enum switches can point out a level
    // added later; a value outside the enumeration ends in the null string below.
    switch (level) {
    case QualityLevel::neutral:
        return QStringLiteral("neutral");
    case QualityLevel::risk:
        return QStringLiteral("risk");
    case QualityLevel::weak:
        return QStringLiteral("weak");
    case QualityLevel::good:
        return QStringLiteral("good");
    case QualityLevel::excellent:
        return QStringLiteral("excellent");
    }
    return {};
}

QVariantMap neighbour(const PlayerSession::Neighbour& n) {
    return {{"channel", variantOf(n.channel)}, {"event", variantOf(n.event)}};
}

template <class Row>
QVariantList listOf(const std::vector<Row>& rows) {
    // The rows keep their order, and an empty vector gives an empty list, not undefined.
    QVariantList list;
    list.reserve(static_cast<qsizetype>(rows.size()));
    for (const Row& row : rows)
        list.push_back(variantOf(row));
    return list;
}

} // namespace

// The optional template finds this overload only because the header declares it first:
// argument-dependent lookup for std::string searches std, not ondrel.
QString variantOf(const std::string& text) {
    return qt(text);
}

QStringList variantOf(const std::vector<std::string>& texts) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& text : texts)
        list.push_back(qt(text));
    return list;
}

QVariantMap variantOf(const std::map<std::string, std::string>& texts) {
    QVariantMap map;
    for (const auto& [key, text] : texts)
        map.insert(qt(key), qt(text));
    return map;
}

QString variantOf(PlayerSession::Mode mode) {
    return mode == PlayerSession::Mode::archive ? QStringLiteral("archive") : QStringLiteral("live");
}

QString variantOf(Sentence sentence) {
    return qt(name(sentence));
}

// An absent optional field keeps its key: a channel without a logo still has "logo", holding an
// invalid QVariant.
QVariantMap variantOf(const Channel& c) {
    return {
        {"id", qt(c.id)},
        {"playlistId", number(c.playlistId)},
        {"num", number(c.num)},
        {"name", qt(c.name)},
        {"grp", variantOf(c.grp)},
        {"logo", variantOf(c.logo)},
        {"streamUrl", qt(c.streamUrl)},
        {"epgChannelId", variantOf(c.epgChannelId)},
        {"archiveSid", variantOf(c.archiveSid)},
        {"isSeparator", c.isSeparator},
        {"catOrder", number(c.catOrder)},
        {"contentHash", number(c.contentHash)},
        {"archiveDays", number(c.archiveDays)},
        {"archiveSource", variantOf(c.archiveSource)},
        {"adult", c.adult},
    };
}

QVariantMap variantOf(const EpgEvent& e) {
    return {
        {"epgChannelId", qt(e.epgChannelId)}, {"startSec", number(e.startSec)},
        {"endSec", number(e.endSec)},         {"title", qt(e.title)},
        {"titleNorm", qt(e.titleNorm)},       {"desc", variantOf(e.desc)},
        {"hasArchive", e.hasArchive},
    };
}

QVariantList variantOf(const std::vector<EpgEvent>& events) {
    return listOf(events);
}

// archD is unwrapped by hand and sent through number(), since variantOf itself has no overload for
// 64-bit integers.
QVariantMap variantOf(const RecentChannel& r) {
    return {
        {"id", qt(r.id)},
        {"pl", number(r.pl)},
        {"num", number(r.num)},
        {"name", qt(r.name)},
        {"grp", variantOf(r.grp)},
        {"logo", variantOf(r.logo)},
        {"url", qt(r.url)},
        {"epg", variantOf(r.epg)},
        {"arch", variantOf(r.arch)},
        {"archD", r.archD ? number(*r.archD) : QVariant()},
        {"archS", variantOf(r.archS)},
    };
}

QVariantList variantOf(const std::vector<RecentChannel>& rows) {
    return listOf(rows);
}

QVariantMap variantOf(const PlayerSession::ZapNav& nav) {
    return {{"prev", neighbour(nav.prev)}, {"next", neighbour(nav.next)}};
}

QVariantMap variantOf(const RetryBadge& badge) {
    // A two-way choice: any kind that is not reconnecting reads as noAnswer.
    return {
        {"kind", badge.kind == RetryBadge::Kind::reconnecting ? QStringLiteral("reconnecting")
                                                              : QStringLiteral("noAnswer")},
        {"attempt", badge.attempt},
        {"httpCode", variantOf(badge.httpCode)},
    };
}

QVariantMap variantOf(const QualityResult& quality) {
    return {{"level", levelName(quality.level)}, {"hex", qt(quality.hex)}, {"bars", quality.bars()}};
}

QVariantMap variantOf(const ReportBoxModel::Box& box) {
    QStringList rings;
    for (const ReportBoxModel::Ring ring : box.rings)
        rings.push_back(qt(ReportBoxModel::name(ring)));
    // The labels are copied into a vector of strings, the form variantOf has an overload for.
    return {
        {"kind", qt(name(box.kind))},
        {"title", qt(box.title)},
        {"labels", variantOf(std::vector<std::string>(box.labels.begin(), box.labels.end()))},
        {"rings", rings},
        {"sentence", qt(box.sentence)},
        {"support", variantOf(box.support)},
        {"dealerButton", variantOf(box.dealerButton)},
        {"dealerUrl", variantOf(box.dealerUrl)},
        {"qrText", variantOf(box.qrText)},
        {"qrHint", variantOf(box.qrHint)},
        {"komfort", box.komfort},
        {"offButton", qt(box.offButton)},
        {"offTitle", qt(box.offTitle)},
        {"offBody", qt(box.offBody)},
        {"moreButton", qt(box.moreButton)},
        {"moreBusy", qt(box.moreBusy)},
    };
}

QVariantMap variantOf(const StallCard& card) {
    QVariantMap map{
        {"phase", qt(name(card.phase))},
        {"due", card.due},
        {"liveMbps", card.liveMbps ? QVariant(*card.liveMbps) : QVariant()},
        {"numberReady", card.numberReady},
        {"sentence", card.sentence ? QVariant(qt(name(*card.sentence))) : QVariant()},
        {"text", variantOf(card.text)},
        {"stamp", variantOf(card.stamp)},
        {"levelLabel", variantOf(card.levelLabel)},
        {"checkOnly", card.checkOnly},
    };
    // Unlike the fields above, outcome and statusLine get a key only when they are present. QML
    // reads a missing key as undefined too, but code that lists the keys sees the difference.
    if (card.outcome)
        map.insert("outcome", QVariantMap{{"mbps", card.outcome->mbps},
                                          {"complete", card.outcome->complete},
                                          {"cancelled", card.outcome->cancelled},
                                          {"unstable", card.outcome->unstable}});
    if (card.statusLine) {
        QVariantList segs;
        for (const StatusLine::Seg& seg : card.statusLine->segs)
            segs.push_back(
                QVariantMap{{"label", qt(seg.label)}, {"ok", seg.ok}, {"kind", qt(name(seg.kind))}});
        map.insert("statusLine", QVariantMap{{"segs", segs}, {"tail", variantOf(card.statusLine->tail)}});
    }
    return map;
}

} // namespace ondrel
