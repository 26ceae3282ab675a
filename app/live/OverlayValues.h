#pragma once

#include "core/records/Channel.h"
#include "core/records/EpgEvent.h"
#include "core/session/channel/RecentChannel.h"

#include <QString>
#include <QVariant>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The session values QML hands back to the overlay's rules, read from the maps the live
// session object gives them (keys as their field names); anything else reads as absent.
namespace ondrel::OverlayValues {

// A script value of a view as its plain variant; anything else as it is.
QVariant plain(const QVariant& value);
std::string text(const QVariant& value);
std::optional<std::string> optionalText(const QVariant& value);
std::optional<double> optionalNumber(const QVariant& value);
std::optional<EpgEvent> event(const QVariant& value);
std::vector<EpgEvent> events(const QVariant& value);
std::optional<Channel> channel(const QVariant& value);
RecentChannel recent(const QVariant& value);
std::vector<RecentChannel> recents(const QVariant& value);
std::map<std::string, std::string> texts(const QVariant& value);
QString qt(const std::string& text);

} // namespace ondrel::OverlayValues
