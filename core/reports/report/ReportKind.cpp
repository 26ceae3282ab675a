/*
 * Turns the report enums into their texts and back, and derives from a kind who is to act and
 * whether a box is shown. Both directions of naming share one table per enum, in which an
 * enumerator's numeric value is its index. A text that matches no entry gives an empty optional.
 */
#include "core/reports/report/ReportKind.h"

namespace ondrel {

namespace {

// Each table must keep its enum's order: in KIND_NAMES, "V2" stands at index 3, the value of
// ReportKind::V2.
constexpr std::array<std::string_view, 3> T1_NAMES{"NORMAL", "WAVY_OR_SLOW", "NONE"};
constexpr std::array<std::string_view, 4> WHO_NAMES{"NONE", "USER", "ISP", "DEALER"};
constexpr std::array<std::string_view, 7> KIND_NAMES{"V0", "V1A", "V1B", "V2", "V3", "V4", "V5"};

template <class E, size_t N>
std::optional<E> fromName(const std::array<std::string_view, N>& names, std::string_view raw) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == raw) return static_cast<E>(i);
    return std::nullopt;
}

} // namespace

std::string_view name(ReportT1 t1) {
    return T1_NAMES[static_cast<size_t>(t1)];
}

std::string_view name(ReportWho who) {
    return WHO_NAMES[static_cast<size_t>(who)];
}

std::string_view name(ReportKind kind) {
    return KIND_NAMES[static_cast<size_t>(kind)];
}

std::optional<ReportT1> reportT1FromName(std::string_view raw) {
    return fromName<ReportT1>(T1_NAMES, raw);
}

std::optional<ReportWho> reportWhoFromName(std::string_view raw) {
    return fromName<ReportWho>(WHO_NAMES, raw);
}

std::optional<ReportKind> reportKindFromName(std::string_view raw) {
    return fromName<ReportKind>(KIND_NAMES, raw);
}

ReportWho whoOf(ReportKind kind) {
    switch (kind) {
    case ReportKind::V1A:
    case ReportKind::V1B:
    case ReportKind::V2:
        return ReportWho::USER;
    case ReportKind::V3:
        return ReportWho::ISP;
    case ReportKind::V4:
        return ReportWho::DEALER;
    case ReportKind::V0:
    case ReportKind::V5:
        return ReportWho::NONE;
    }
    // Reached only by a value that is no enumerator, as each kind returns above.
    return ReportWho::NONE;
}

bool showsBox(ReportKind kind) {
    return kind != ReportKind::V0 && kind != ReportKind::V5;
}

} // namespace ondrel
