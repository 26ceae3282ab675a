#pragma once

#include <QVariant>
#include <optional>
#include <string>

namespace ondrel {

// A model value the film rules take as an optional text: none for an unset or null value.
inline std::optional<std::string> optionalText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    return value.toString().toStdString();
}

} // namespace ondrel
