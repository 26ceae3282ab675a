/*
 * Turns the static layout, one language's texts and the stored switches into the headings and
 * items to draw. build walks the sections in model order and picks switchText or actionText for
 * each row. The result is a snapshot of copies, so it has to be built again after a switch
 * changes.
 */
#include "core/reports/connection/VerbindungPage.h"

namespace ondrel::VerbindungPage {

std::string switchText(const VerbindungL& texts, std::string_view id, bool background, bool history) {
    std::string text = texts.line(id) + '\n' + texts.body(id);
    // With background on and history off, A-5 reads as three parts on separate lines: the inactive
    // note, the summary, the description.
    if (id == "A-5" && background && !history) {
        const std::string inactive = texts.a5Inactive();
        // A language without this note keeps the normal text and gets no blank first line.
        if (!inactive.empty()) text = inactive + '\n' + text;
    }
    return text;
}

std::string actionText(const VerbindungL& texts) {
    std::string text = texts.line("A-8");
    if (!texts.a8Note.empty()) text += ' ' + texts.a8Note;
    return text;
}

std::vector<Heading> build(const VerbindungL& texts, StallSettings::Kv& switches) {
    using StallSettings::Id;
    // Read once up front because the text of A-5 depends on both switches, and the history row
    // comes later in the section.
    const bool background = StallSettings::get(switches, Id::BACKGROUND);
    const bool history = StallSettings::get(switches, Id::HISTORY);
    std::vector<Heading> page;
    const auto& sections = VerbindungModel::SECTIONS();
    for (size_t i = 0; i < sections.size(); ++i) {
        // Headings are fetched by position, rows by id.
        Heading heading{sections[i].id, texts.section(i), {}};
        for (const VerbindungModel::Row& row : sections[i].rows) {
            Item item{row, texts.title(row.id), {}, false};
            // A row without a setting is the action; its on stays false.
            if (row.setting) {
                item.text = switchText(texts, row.id, background, history);
                item.on = StallSettings::get(switches, *row.setting);
            } else {
                item.text = actionText(texts);
            }
            heading.items.push_back(std::move(item));
        }
        page.push_back(std::move(heading));
    }
    return page;
}

} // namespace ondrel::VerbindungPage
