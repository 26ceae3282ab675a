#pragma once

#include "core/records/Channel.h"
#include "core/records/EpgEvent.h"
#include "core/reports/quality/QualityResult.h"
#include "core/reports/report/ReportBoxModel.h"
#include "core/reports/stall/Sentence.h"
#include "core/session/channel/RecentChannel.h"
#include "core/session/live/StallCard.h"
#include "core/session/player/PlayerSession.h"
#include "core/session/retry/RetryBadge.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {

// The session's published values as QML reads them: records as maps keyed by their field
// names, lists as lists, enumerations by name, and an absent value as an invalid QVariant
// (undefined in QML).
inline bool variantOf(bool value) {
    return value;
}
inline int variantOf(int value) {
    return value;
}
inline double variantOf(double value) {
    return value;
}
QString variantOf(const std::string& text);
QStringList variantOf(const std::vector<std::string>& texts);
QVariantMap variantOf(const std::map<std::string, std::string>& texts);
// "live" or "archive".
QString variantOf(PlayerSession::Mode mode);
// "C1" ... "C9".
QString variantOf(Sentence sentence);
QVariantMap variantOf(const Channel& channel);
QVariantMap variantOf(const EpgEvent& event);
QVariantList variantOf(const std::vector<EpgEvent>& events);
QVariantMap variantOf(const RecentChannel& row);
QVariantList variantOf(const std::vector<RecentChannel>& rows);
// {prev, next}, each {channel, event}.
QVariantMap variantOf(const PlayerSession::ZapNav& nav);
// {kind: "reconnecting" or "noAnswer", attempt, httpCode}.
QVariantMap variantOf(const RetryBadge& badge);
// {level: "neutral" ... "excellent", hex, bars}.
QVariantMap variantOf(const QualityResult& quality);
QVariantMap variantOf(const ReportBoxModel::Box& box);
QVariantMap variantOf(const StallCard& card);

template <class T>
QVariant variantOf(const std::optional<T>& value) {
    return value ? QVariant::fromValue(variantOf(*value)) : QVariant();
}

} // namespace ondrel
