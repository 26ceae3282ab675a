#pragma once

#include "core/reports/text/LangTable.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace ondrel {

// Labels of a browser sign-in link and of the dealer's WhatsApp button.
struct CredentialLinkL {
    std::string login;
    std::string whatsapp;
    friend bool operator==(const CredentialLinkL&, const CredentialLinkL&) = default;
};

namespace CredentialLinkTexts {

const LangTable<CredentialLinkL>& table();
const CredentialLinkL& of(std::optional<std::string_view> lang);
std::set<std::string> codes();

} // namespace CredentialLinkTexts

} // namespace ondrel
