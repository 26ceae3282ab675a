#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

// The link rate's text as LinkRate::format writes it, with the locale's number formatters made
// once and kept until the locale changes: making them costs more than a tick may.
class LinkRateText {
public:
    LinkRateText();
    ~LinkRateText();
    LinkRateText(const LinkRateText&) = delete;
    LinkRateText& operator=(const LinkRateText&) = delete;

    std::optional<std::string> operator()(std::optional<double> mbit, std::string_view locale);

private:
    struct Formatters;
    std::string locale_;
    std::unique_ptr<Formatters> formatters_;
};

} // namespace ondrel
