#pragma once

#include "core/vod/VodSort.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

// The switches of the unattended self-test run, read once from a snapshot of the environment.
// A switch that is absent or does not read as its form is left out (absent here); every switch
// but the settings page ("ONDREL_KANIT_AYAR") counts only while the self-test mode is on.
struct KanitSwitches {
    using Env = std::map<std::string, std::string, std::less<>>;

    static constexpr double kDefaultRunSeconds = 15;

    bool on = false;                            // ONDREL_KANIT is exactly "1"
    bool sessiz = false;                        // silent run: on, and ONDREL_KANIT_SES not exactly "1"
    double runSeconds = kDefaultRunSeconds;     // SN
    std::optional<std::string> acilis{};        // ACILIS, any value
    bool film = false;                          // FILM
    std::optional<std::string> tab{};           // SEKME, when it is a tab's raw value
    bool tabSet = false;                        // SEKME present with any value
    std::optional<std::string> country{};       // LAND
    bool groups = false;                        // GRUPLAR
    std::optional<VodSort> liveSort{};          // CANLI_SIRALA
    std::optional<int64_t> moveGroup{};         // TASI, a position from 0
    std::optional<bool> multiFav{};             // FAV: "multi" on, any other text off
    bool fullWindow = false;                    // TAM
    std::optional<int64_t> zap{};               // ZAP, not 0
    int64_t channelRow = 0;                     // KANAL, a row from 0
    bool guide = false;                         // REHBER
    bool previous = false;                      // SON
    std::optional<int64_t> archive{};           // ARSIV, from 1
    bool archiveExit = false;                   // ARSIV_CIK
    std::optional<double> archiveSeek{};        // ARSIV_ILERI, signed seconds
    std::optional<std::string> panel{};         // PANEL: "archive", "recent", "audio", "subs"
    std::optional<int32_t> wheel{};             // TEKER
    std::optional<std::string> png{};           // PNG, a file path
    std::optional<VodSort> vodSort{};           // SIRALA
    std::optional<std::string> row{};           // SATIR
    std::optional<std::string> search{};        // ARA
    bool detail = false;                        // DETAY
    std::optional<std::string> detailName{};    // DETAY_AD
    bool mark = false;                          // MERKEN
    bool play = false;                          // OYNAT
    std::optional<std::string> settingsPage{};  // AYAR, read also outside the self-test mode
    std::optional<bool> acceptUpdate{};         // GUNCELLE: "evet" accepts, any other text declines
    std::optional<int64_t> updateVersionCode{}; // ONDREL_GUNCELLEME_KOD
    std::optional<std::string> updateTarget{};  // ONDREL_GUNCELLEME_HEDEF

    static KanitSwitches parse(const Env& env);
};

} // namespace ondrel
