#pragma once

#include <string>
#include <string_view>

// User texts that take one text argument: "Zu „%s“ hinzugefügt".
namespace ondrel::TextFormat {

// The format with its first placeholder ("%s", "%@", "%1$s" or "%1$@") replaced by the
// argument; "%%" stays a single "%". A format without a placeholder comes back as it is.
std::string withArgument(std::string_view format, std::string_view argument);

} // namespace ondrel::TextFormat
