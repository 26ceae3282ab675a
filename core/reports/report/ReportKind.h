#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace ondrel {

// The first test's outcome: the last speed verdict.
enum class ReportT1 { NORMAL, WAVY_OR_SLOW, NONE };

// Who is to act on a connection report; DEALER is the provider of the channel list.
enum class ReportWho { NONE, USER, ISP, DEALER };

// What a connection report found.
enum class ReportKind {
    V0,  // no report
    V1A, // home Wi-Fi weak
    V1B, // home Wi-Fi on 2.4 GHz
    V2,  // internet line bad, first time
    V3,  // internet line bad again
    V4,  // provider's delivery low
    V5,  // nothing points anywhere
};

inline constexpr std::array<ReportKind, 7> allReportKinds{ReportKind::V0, ReportKind::V1A, ReportKind::V1B,
                                                          ReportKind::V2, ReportKind::V3,  ReportKind::V4,
                                                          ReportKind::V5};

// The raw values are the case names; only those exact texts name a case.
std::string_view name(ReportT1 t1);
std::string_view name(ReportWho who);
std::string_view name(ReportKind kind);
std::optional<ReportT1> reportT1FromName(std::string_view raw);
std::optional<ReportWho> reportWhoFromName(std::string_view raw);
std::optional<ReportKind> reportKindFromName(std::string_view raw);

ReportWho whoOf(ReportKind kind);
// Every kind but V0 and V5.
bool showsBox(ReportKind kind);

} // namespace ondrel
