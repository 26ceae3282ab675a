/*
 * Holds the words of the status line in two tables, one with the visible labels and one with the
 * state words spoken after them. StatusLines builds segments from the labels, and
 * StatusLine::spoken adds a state word according to a segment's kind and ok flag. Both tables are
 * built on first use and fall back to German, so they should cover the same languages: otherwise a
 * label in one language could be followed by a German state word.
 */
#include "core/reports/status/StatusLineTexts.h"

namespace ondrel {

// Fields are filled by position: network, internet, provider, weak. The first three are short
// labels, while the fourth is a full statement that stands as a line's only segment.
const LangTable<StatusLineL>& StatusLineTexts::BY_LANG() {
    static const LangTable<StatusLineL> table(
        "de",
        {
            {"de", {"Netzwerk", "Internet", "Anbieter", "Internet zu schwach für diesen Sender"}},
            {"en", {"Network", "Internet", "Provider", "Internet too weak for this channel"}},
            {"tr", {"Ağ", "İnternet", "Sağlayıcı", "İnternet bu kanal için çok zayıf"}},
            {"fr", {"Réseau", "Internet", "Fournisseur", "Internet trop faible pour cette chaîne"}},
            {"sr", {"Мрежа", "Интернет", "Добављач", "Интернет је преслаб за овај канал"}},
            {"hr", {"Mreža", "Internet", "Pružatelj", "Internet je preslab za ovaj kanal"}},
            {"bg", {"Мрежа", "Интернет", "Доставчик", "Интернетът е твърде слаб за този канал"}},
            {"ru", {"Сеть", "Интернет", "Поставщик", "Интернет слишком слабый для этого канала"}},
            {"uk", {"Мережа", "Інтернет", "Постачальник", "Інтернет надто слабкий для цього каналу"}},
            {"pl", {"Sieć", "Internet", "Dostawca", "Internet za słaby dla tego kanału"}},
            {"sk", {"Sieť", "Internet", "Poskytovateľ", "Internet je na tento kanál príliš slabý"}},
            {"ro", {"Rețea", "Internet", "Furnizor", "Internet prea slab pentru acest canal"}},
            {"hu", {"Hálózat", "Internet", "Szolgáltató", "Az internet túl gyenge ehhez a csatornához"}},
            {"sq", {"Rrjeti", "Interneti", "Ofruesi", "Interneti shumë i dobët për këtë kanal"}},
            {"ar", {"الشبكة", "الإنترنت", "المزوّد", "الإنترنت ضعيف جدًا لهذه القناة"}},
            {"fa", {"شبکه", "اینترنت", "ارائه‌دهنده", "اینترنت برای این کانال خیلی ضعیف است"}},
        });
    return table;
}

// The reference points into the static table, so callers may hold on to it.
const StatusLineL& StatusLineTexts::of(std::optional<std::string_view> lang) {
    return BY_LANG().of(lang);
}

std::set<std::string> StatusLineTexts::codes() {
    return BY_LANG().codes();
}

// The reach words follow both the internet and the channel-list label, so in languages with
// grammatical gender they are chosen to fit either.
const LangTable<StatusLineSpokenL>& StatusLineSpoken::BY_LANG() {
    // The order is netOk, netBad, reachOk, reachBad. A failed NET segment labelled "Network" takes
    // the second word and is spoken as "Network not connected"; a working REACH segment "Internet"
    // takes the third and gives "Internet reachable". The first pair follows only the network
    // label and agrees with it, as in the feminine Serbian form.
    static const LangTable<StatusLineSpokenL> table(
        "de", {
                  {"de", {"verbunden", "nicht verbunden", "erreichbar", "nicht erreichbar"}},
                  {"en", {"connected", "not connected", "reachable", "not reachable"}},
                  {"tr", {"bağlı", "bağlı değil", "erişilebilir", "erişilemiyor"}},
                  {"fr", {"connecté", "non connecté", "accessible", "inaccessible"}},
                  {"sr", {"повезана", "није повезана", "одговара", "не одговара"}},
                  {"hr", {"povezana", "nije povezana", "odgovara", "ne odgovara"}},
                  {"bg", {"свързана", "не е свързана", "достъпен", "недостъпен"}},
                  {"ru", {"подключена", "не подключена", "доступен", "недоступен"}},
                  {"uk", {"підключена", "не підключена", "доступний", "недоступний"}},
                  {"pl", {"połączona", "niepołączona", "odpowiada", "nie odpowiada"}},
                  {"sk", {"pripojená", "nepripojená", "dostupný", "nedostupný"}},
                  {"ro", {"conectată", "neconectată", "răspunde", "nu răspunde"}},
                  {"hu", {"csatlakoztatva", "nincs csatlakoztatva", "elérhető", "nem érhető el"}},
                  {"sq", {"i lidhur", "i palidhur", "përgjigjet", "nuk përgjigjet"}},
                  {"ar", {"متصلة", "غير متصلة", "في المتناول", "خارج المتناول"}},
                  {"fa", {"متصل", "متصل نیست", "در دسترس", "در دسترس نیست"}},
              });
    return table;
}

// Takes the same language code as the label lookup; passing a different one would mix two
// languages in one phrase.
const StatusLineSpokenL& StatusLineSpoken::of(std::optional<std::string_view> lang) {
    return BY_LANG().of(lang);
}

std::set<std::string> StatusLineSpoken::codes() {
    return BY_LANG().codes();
}

} // namespace ondrel
