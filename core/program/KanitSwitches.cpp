/*
 * Reads the self-test switches from an environment table into one KanitSwitches value. The small
 * helpers look up a name, add the common prefix and check the form, so that a value of the wrong
 * form leaves its field at the default. parse() reads the master switch early and stops there when
 * it is off, which leaves the later fields at their defaults.
 */
#include "core/program/KanitSwitches.h"

#include "core/base/NumberText.h"
#include "core/text/DecimalText.h"

#include <limits>

namespace ondrel {
namespace {

constexpr std::string_view kPrefix = "ONDREL_KANIT_";

// The pointer leads into env and is valid only while that table lives and keeps the entry.
const std::string* lookup(const KanitSwitches::Env& env, std::string_view name) {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : &it->second;
}

std::optional<std::string> valueOf(const KanitSwitches::Env& env, std::string_view name) {
    const std::string* value = lookup(env, std::string(kPrefix) + std::string(name));
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

// Only the exact text "1" counts; "true" or "01" leaves the switch off.
bool flag(const KanitSwitches::Env& env, std::string_view name) {
    const auto value = valueOf(env, name);
    return value && *value == "1";
}

std::optional<int64_t> integer(const KanitSwitches::Env& env, std::string_view name) {
    const auto value = valueOf(env, name);
    return value ? numtext::readInteger(*value) : std::nullopt;
}

std::optional<std::string> oneOf(const std::optional<std::string>& value,
                                 std::initializer_list<std::string_view> allowed) {
    if (!value) return std::nullopt;
    for (std::string_view a : allowed)
        if (*value == a) return value;
    return std::nullopt;
}

std::optional<std::string> nonEmpty(std::optional<std::string> value) {
    if (value && value->empty()) return std::nullopt;
    return value;
}

} // namespace

KanitSwitches KanitSwitches::parse(const Env& env) {
    KanitSwitches s;
    // The settings window reads its page whether or not the self-test mode is on.
    s.settingsPage = valueOf(env, "AYAR");
    const std::string* master = lookup(env, "ONDREL_KANIT");
    s.on = master && *master == "1";
    if (!s.on) return s;

    s.sessiz = !flag(env, "SES");
    // A text that does not read as a number gives the default 15, not 0.
    if (const auto sn = valueOf(env, "SN"))
        s.runSeconds = DecimalText::readNumber(*sn).value_or(kDefaultRunSeconds);
    s.acilis = valueOf(env, "ACILIS");
    s.film = flag(env, "FILM");
    const auto sekme = valueOf(env, "SEKME");
    // Presence and value are kept apart: an unknown tab name sets tabSet but leaves tab empty, and
    // that still stops the driver's first playback.
    s.tabSet = sekme.has_value();
    s.tab = oneOf(sekme, {"suchen", "live", "filme", "serien", "einstellungen"});
    s.country = valueOf(env, "LAND");
    s.groups = flag(env, "GRUPLAR");
    if (const auto sort = valueOf(env, "CANLI_SIRALA")) s.liveSort = vodSortFromRaw(*sort);
    if (const auto position = integer(env, "TASI"); position && *position >= 0) s.moveGroup = position;
    // Absent differs from off: without FAV the driver leaves the favourites alone, while any text
    // but "multi" makes it turn several lists off.
    if (const auto fav = valueOf(env, "FAV")) s.multiFav = *fav == "multi";
    s.fullWindow = flag(env, "TAM");
    if (const auto steps = integer(env, "ZAP"); steps && *steps != 0) s.zap = steps;
    if (const auto row = integer(env, "KANAL"); row && *row >= 0) s.channelRow = *row;
    s.guide = flag(env, "REHBER");
    s.previous = flag(env, "SON");
    if (const auto n = integer(env, "ARSIV"); n && *n >= 1) s.archive = n;
    s.archiveExit = flag(env, "ARSIV_CIK");
    if (const auto seek = valueOf(env, "ARSIV_ILERI")) s.archiveSeek = DecimalText::readNumber(*seek);
    s.panel = oneOf(valueOf(env, "PANEL"), {"archive", "recent", "audio", "subs"});
    // The range is checked in 64 bits before the cast, so 2147483648 is dropped instead of turning
    // into another number.
    if (const auto lines = integer(env, "TEKER"); lines && *lines >= std::numeric_limits<int32_t>::min() &&
                                                  *lines <= std::numeric_limits<int32_t>::max())
        s.wheel = static_cast<int32_t>(*lines);
    s.png = nonEmpty(valueOf(env, "PNG"));
    if (const auto sort = valueOf(env, "SIRALA")) s.vodSort = vodSortFromRaw(*sort);
    s.row = valueOf(env, "SATIR");
    s.search = valueOf(env, "ARA");
    s.detail = flag(env, "DETAY");
    s.detailName = valueOf(env, "DETAY_AD");
    s.mark = flag(env, "MERKEN");
    s.play = flag(env, "OYNAT");
    if (const auto answer = valueOf(env, "GUNCELLE")) s.acceptUpdate = *answer == "evet";
    // This name and the next lack the ONDREL_KANIT_ prefix, so they are looked up whole.
    if (const std::string* code = lookup(env, "ONDREL_GUNCELLEME_KOD"))
        s.updateVersionCode = numtext::readInteger(*code);
    if (const std::string* target = lookup(env, "ONDREL_GUNCELLEME_HEDEF"); target && !target->empty())
        s.updateTarget = *target;
    return s;
}

} // namespace ondrel
