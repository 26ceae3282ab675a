/*
 * Reads the loosely typed values of QML into the core's records, and core text back into QString.
 * The record readers first unwrap a script value with plain(), then take the map key by key
 * through text(), optionalText() and integer(), so a missing key gives a default and not a
 * failure. event() and channel() answer nullopt for a value that is no map, while recent() builds
 * a record from whatever it gets. The functions share no state.
 */
#include "app/live/OverlayValues.h"

#include <QJSValue>
#include <QVariantList>
#include <QVariantMap>

namespace ondrel::OverlayValues {
namespace {

// A variant can be valid and still null, as JavaScript's null is; that and an unset variant both
// count as absent.
bool present(const QVariant& value) {
    return value.isValid() && !value.isNull();
}

// The fallback covers absence only: a present value that does not convert, such as "abc", gives 0.
int64_t integer(const QVariant& value, int64_t otherwise = 0) {
    return present(value) ? value.toLongLong() : otherwise;
}

} // namespace

QVariant plain(const QVariant& value) {
    // A variant that holds no script value passes through untouched, so this may be called on
    // values that are already plain, as event() does for the items of events().
    if (value.metaType() == QMetaType::fromType<QJSValue>()) return value.value<QJSValue>().toVariant();
    return value;
}

QString qt(const std::string& text) {
    // The size is passed along so that a text with a zero byte in it is not cut short there.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string text(const QVariant& value) {
    return present(value) ? value.toString().toStdString() : std::string();
}

std::optional<std::string> optionalText(const QVariant& value) {
    // Absent stays apart from empty: no value gives nullopt, an empty string gives a present,
    // empty text.
    if (!present(value)) return std::nullopt;
    return value.toString().toStdString();
}

std::optional<double> optionalNumber(const QVariant& given) {
    const QVariant value = plain(given);
    if (!present(value)) return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

std::optional<EpgEvent> event(const QVariant& given) {
    const QVariant value = plain(given);
    // The exact type is asked for because toMap() would turn a string or a number into an empty
    // map, and so into a blank programme. A map without keys does pass, giving empty texts and
    // zero times.
    if (!present(value) || value.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap m = value.toMap();
    return EpgEvent{.epgChannelId = text(m.value("epgChannelId")),
                    .startSec = integer(m.value("startSec")),
                    .endSec = integer(m.value("endSec")),
                    .title = text(m.value("title")),
                    .titleNorm = text(m.value("titleNorm")),
                    .desc = optionalText(m.value("desc")),
                    .hasArchive = m.value("hasArchive").toBool()};
}

std::vector<EpgEvent> events(const QVariant& value) {
    std::vector<EpgEvent> out;
    const QVariantList list = plain(value).toList();
    out.reserve(static_cast<size_t>(list.size()));
    // Entries that are no programme are dropped, so the result can be shorter than the list and
    // positions may not match.
    for (const QVariant& item : list)
        if (auto e = event(item)) out.push_back(std::move(*e));
    return out;
}

std::optional<Channel> channel(const QVariant& given) {
    const QVariant value = plain(given);
    if (!present(value) || value.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap m = value.toMap();
    // Unlike in event(), a map without keys counts as no channel.
    if (m.isEmpty()) return std::nullopt;
    // archiveDays falls back to -1 when absent, which keeps it apart from a stated 0; the other
    // numbers fall back to 0.
    return Channel{.id = text(m.value("id")),
                   .playlistId = integer(m.value("playlistId")),
                   .num = integer(m.value("num")),
                   .name = text(m.value("name")),
                   .grp = optionalText(m.value("grp")),
                   .logo = optionalText(m.value("logo")),
                   .streamUrl = text(m.value("streamUrl")),
                   .epgChannelId = optionalText(m.value("epgChannelId")),
                   .archiveSid = optionalText(m.value("archiveSid")),
                   .isSeparator = m.value("isSeparator").toBool(),
                   .catOrder = integer(m.value("catOrder")),
                   .contentHash = integer(m.value("contentHash")),
                   .archiveDays = integer(m.value("archiveDays"), -1),
                   .archiveSource = optionalText(m.value("archiveSource")),
                   .adult = m.value("adult").toBool()};
}

RecentChannel recent(const QVariant& value) {
    // A value that is no map is not refused: toMap() gives an empty map, and the record comes out
    // with empty texts, zeros and unset optionals.
    const QVariantMap m = plain(value).toMap();
    return RecentChannel{.id = text(m.value("id")),
                         .pl = integer(m.value("pl")),
                         .num = integer(m.value("num")),
                         .name = text(m.value("name")),
                         .grp = optionalText(m.value("grp")),
                         .logo = optionalText(m.value("logo")),
                         .url = text(m.value("url")),
                         .epg = optionalText(m.value("epg")),
                         .arch = optionalText(m.value("arch")),
                         .archD = present(m.value("archD")) ? std::optional(integer(m.value("archD")))
                                                            : std::nullopt,
                         .archS = optionalText(m.value("archS"))};
}

std::vector<RecentChannel> recents(const QVariant& value) {
    std::vector<RecentChannel> out;
    // Every entry yields one record, so positions in the result match those in the list.
    for (const QVariant& item : plain(value).toList())
        out.push_back(recent(item));
    return out;
}

std::map<std::string, std::string> texts(const QVariant& value) {
    std::map<std::string, std::string> out;
    const QVariantMap m = plain(value).toMap();
    // An entry with a null value is kept, with an empty text.
    for (auto it = m.begin(); it != m.end(); ++it)
        out.emplace(it.key().toStdString(), it.value().toString().toStdString());
    return out;
}

} // namespace ondrel::OverlayValues
