#pragma once

#include "core/reports/connection/StallSettings.h"
#include "core/reports/connection/VerbindungModel.h"
#include "core/reports/connection/VerbindungTexts.h"

#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// The connection settings page as the settings window draws it: the model's sections and rows
// with their texts in one language and the switches as they are stored now. Every row is shown
// and can be used in every switch state; only the description of "A-5" depends on the switches.
namespace VerbindungPage {

struct Item {
    VerbindungModel::Row row;
    std::string title;
    // A switch: its summary, a line break and its description; the action: the line under its
    // button with its note.
    std::string text;
    // The stored switch; false for the action.
    bool on = false;
    friend bool operator==(const Item&, const Item&) = default;
};

struct Heading {
    std::string id;
    std::string title;
    std::vector<Item> items;
    friend bool operator==(const Heading&, const Heading&) = default;
};

std::vector<Heading> build(const VerbindungL& texts, StallSettings::Kv& switches);

// The description of a switch row. "A-5" is told first that it does nothing while background
// tests are on and the history is off, since a background test needs the history.
std::string switchText(const VerbindungL& texts, std::string_view id, bool background, bool history);
// The line under the clear-history button, followed by its note when there is one.
std::string actionText(const VerbindungL& texts);

} // namespace VerbindungPage

} // namespace ondrel
