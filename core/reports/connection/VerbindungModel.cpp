/*
 * Builds the page layout once and answers lookups on it. SECTIONS is the single source; ROWS
 * flattens it, and ROW_ORDER and DETAIL_ORDER filter the flattened list, so moving a row in
 * SECTIONS moves it in all of them. The lists are function-local statics, each created on first
 * call from the one before it.
 */
#include "core/reports/connection/VerbindungModel.h"

#include <stdexcept>

namespace ondrel::VerbindungModel {

namespace {

using S = StallSettings::Id;

Row switchRow(std::string id, std::string icon, S setting) {
    return Row{std::move(id), std::move(icon), Kind::SWITCH, setting};
}

} // namespace

// Position carries meaning: the page asks its texts for section headings by index, so reordering
// sections here requires the same change there.
const std::vector<Section>& SECTIONS() {
    static const std::vector<Section> sections{
        {"stoerung",
         {switchRow("A-6", "arrow_left_right", S::AUTO_COPY), switchRow("A-3", "activity", S::MEASURE),
          switchRow("A-4", "lightbulb", S::HINTS), switchRow("A-10", "info", S::REPORT)}},
        {"balken", {switchRow("A-1", "signal", S::BARS), switchRow("A-2", "timer", S::BARS_HOLD)}},
        {"tempo",
         {switchRow("A-5", "gauge", S::BACKGROUND), switchRow("A-9", "smartphone", S::METERED_TEST),
          switchRow("A-7", "history", S::HISTORY), Row{"A-8", "trash_2", Kind::ACTION, std::nullopt}}},
    };
    return sections;
}

const std::vector<Row>& ROWS() {
    // Holds copies of the rows, so a Row from here and the one in its section are equal but have
    // different addresses; compare by id or value.
    static const std::vector<Row> rows = [] {
        std::vector<Row> all;
        for (const Section& section : SECTIONS())
            all.insert(all.end(), section.rows.begin(), section.rows.end());
        return all;
    }();
    return rows;
}

const std::vector<std::string>& ROW_ORDER() {
    // Gives A-6, A-3, A-4, A-1, A-2, A-5, A-9, A-7, A-8. Texts are matched to this order, so a
    // moved row needs its text moved as well.
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> all;
        for (const Row& r : ROWS())
            if (r.id != A10) all.push_back(r.id);
        return all;
    }();
    return ids;
}

const std::vector<std::string>& DETAIL_ORDER() {
    // The same order without the action A-8, which leaves eight ids.
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> all;
        for (const Row& r : ROWS())
            if (r.id != A10 && r.kind == Kind::SWITCH) all.push_back(r.id);
        return all;
    }();
    return ids;
}

const Row& row(std::string_view id) {
    for (const Row& r : ROWS())
        if (r.id == id) return r;
    throw std::out_of_range("Unknown row");
}

std::optional<Row> rowByItemKey(std::string_view key) {
    // Rejects foreign keys before any row key is built: "vb:A-5" finds its row, while "A-5" and
    // "vb:A-99" give std::nullopt.
    if (!key.starts_with(ITEM_PREFIX)) return std::nullopt;
    for (const Row& r : ROWS())
        if (r.itemKey() == key) return r;
    return std::nullopt;
}

const Section& sectionOf(std::string_view id) {
    for (const Section& section : SECTIONS())
        for (const Row& r : section.rows)
            if (r.id == id) return section;
    throw std::out_of_range("Unknown row");
}

bool isFirstInSection(std::string_view id) {
    // True for A-6, A-1 and A-5 in the present layout. The scan stops at the section that holds
    // the id, since an id occurs only once.
    for (const Section& section : SECTIONS())
        for (const Row& r : section.rows)
            if (r.id == id) return section.rows.front().id == id;
    return false;
}

} // namespace ondrel::VerbindungModel
