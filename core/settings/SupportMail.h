#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ondrel::SupportMail {

struct Facts {
    std::string deviceId;
    std::string version;
    std::string variant;
    std::string system;
};

// The message body: the intro when given, the device, program and system lines, joined by line
// feeds with none at the end.
std::string body(const std::optional<std::string>& intro, const Facts& facts);
// "mailto:" and the recipient with the subject and body as query values, each percent-encoded
// byte by byte, so no text can add a query item, a fragment or a header of its own.
std::string address(std::string_view recipient, std::string_view subject, std::string_view body);
// Every byte but the unreserved ones (letters, digits, "-", ".", "_", "~") as %XX.
std::string percentEncoded(std::string_view text);

} // namespace ondrel::SupportMail
