#pragma once

#include "core/reports/report/ReportInput.h"
#include "core/reports/report/ReportKind.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// The content of the connection report box for one kind, its evidence and a language.
struct ReportBoxModel {
    enum class Ring { OK, BAD, UNKNOWN };

    struct Box {
        ReportKind kind = ReportKind::V0;
        std::string title;
        std::array<std::string, 3> labels;
        std::array<Ring, 3> rings{Ring::UNKNOWN, Ring::UNKNOWN, Ring::UNKNOWN};
        std::string sentence;
        std::optional<std::string> support;
        std::optional<std::string> dealerButton;
        std::optional<std::string> dealerUrl;
        std::optional<std::string> qrText;
        std::optional<std::string> qrHint;
        bool komfort = false;
        std::string offButton;
        std::string offTitle;
        std::string offBody;
        std::string moreButton; // empty when the second test is not offered
        std::string moreBusy;
        friend bool operator==(const Box&, const Box&) = default;
    };

    // The messenger whose share link hands a report to the provider.
    static constexpr std::string_view DEFAULT_SHARE_HOST = "wa.me";

    static std::string_view name(Ring ring);

    // None for V0 and V5.
    static std::optional<Box> build(ReportKind kind, const std::optional<ReportInput>& input,
                                    std::optional<std::string_view> lang, bool komfort, bool dealerPath,
                                    bool touch, int64_t nowWallMs, int64_t zoneOffsetMs, bool t2Allowed,
                                    std::string_view shareHost = DEFAULT_SHARE_HOST);
    static std::optional<std::string> sentence(ReportKind kind, const std::optional<ReportInput>& input,
                                               std::optional<std::string_view> lang, bool komfort,
                                               bool dealerPath);
    static std::optional<std::array<Ring, 3>> ringsOf(ReportKind kind);
    // "SP4 · 18.12. 21:07 · E · G- · C- · H4 · S- · K3 V2 · →U"
    static std::string supportLine(ReportKind kind, const ReportInput& input, int64_t nowWallMs,
                                   int64_t zoneOffsetMs);
    // A share of the usual speed as the language writes it: "40 %", Turkish "%40", Hungarian "40%".
    static std::string pct(std::optional<std::string_view> lang, double fraction);
};

} // namespace ondrel
