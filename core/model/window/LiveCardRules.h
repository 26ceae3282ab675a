#pragma once

#include "core/health/speed/SpeedReference.h"
#include "core/session/live/StallCard.h"

#include <optional>
#include <string>

// What the status cards over live video show, decided over a copy of the session's fields
// taken on the main thread (the speed statistics copied out under their lock), so the cards
// never read a field twice with different answers.
namespace ondrel::LiveCardRules {

struct Input {
    bool connectCard = false;
    bool noAnswer = false;
    bool refusalStopped = false;
    bool online = true;
    std::optional<StallCard> stallCard{};
    std::optional<SpeedReference::Stats> stats{}; // the current network's, from StallShared
    bool measure = true;                          // the preference "st_measure", on when missing
    std::string lang = "de";
};

// The connect card is wanted: not after a refusal stop nor while the channel does not answer;
// then while the first picture is late or a stall card is due.
bool showConnect(const Input& in);
// The large Mbit/s figure of the connect card.
std::optional<double> stallNumber(const Input& in);
// The sentence of a stall card for the figure the card shows.
std::optional<std::string> stallText(const Input& in, std::optional<double> number);
// The loading icon: online, with a card that is measuring or showing the live figure.
bool loading(const Input& in);
// The figure as the card writes it: "12.3" in English, "12,3" in every other language.
std::string figure(double mbps, const std::string& lang);

} // namespace ondrel::LiveCardRules
