#pragma once

#include "core/reports/connection/StallSettings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// The static layout of the connection settings page: three sections of rows "A-1" ... "A-10",
// one per connection switch plus the clear-history action. Built once; any thread may read it.
namespace VerbindungModel {

enum class Kind { SWITCH, ACTION };

inline constexpr std::string_view ITEM_PREFIX = "vb:";
inline constexpr std::string_view A10 = "A-10";

struct Row {
    std::string id;
    std::string icon;
    Kind kind = Kind::SWITCH;
    // None for the action row.
    std::optional<StallSettings::Id> setting;

    std::string itemKey() const { return std::string(ITEM_PREFIX) + id; }
    friend bool operator==(const Row&, const Row&) = default;
};

struct Section {
    std::string id;
    std::vector<Row> rows;
    friend bool operator==(const Section&, const Section&) = default;
};

const std::vector<Section>& SECTIONS();
// The rows of all sections in section order.
const std::vector<Row>& ROWS();
// The row ids without "A-10", whose texts sit in the page's text list in this order.
const std::vector<std::string>& ROW_ORDER();
// The switch rows of ROW_ORDER, the order of their captions and descriptions.
const std::vector<std::string>& DETAIL_ORDER();

// Throws std::out_of_range for an id the page does not have.
const Row& row(std::string_view id);
std::optional<Row> rowByItemKey(std::string_view key);
// Throws std::out_of_range for an id the page does not have.
const Section& sectionOf(std::string_view id);
// False for an unknown id.
bool isFirstInSection(std::string_view id);

} // namespace VerbindungModel

} // namespace ondrel
