/*
 * Supplies the connection page's texts by language code from one table that is built on first use
 * and then only read. VerbindungTexts::of is the way in and passes the code on to the table, which
 * holds one record for each of 16 languages and falls back to English.
 */
#include "reports/VerbindungTexts.h"

#include "reports/LangTable.h"

namespace ondrel {
namespace {

// A function-local static is initialized once even when several threads arrive together, and it
// avoids depending on the initialization order of other globals.
const LangTable<VerbindungL>& byLang() {
    // The first argument names the fallback language, so the "en" entry must stay in the list. The
    // inner braces fill VerbindungL by position; a second text in the struct would need a second
    // string in all 16 entries.
    static const LangTable<VerbindungL> table("en", {
                                                        {"de", {"Wiedergabe & Verbindung"}},
                                                        {"tr", {"Oynatma ve bağlantı"}},
                                                        {"en", {"Playback & connection"}},
                                                        {"fr", {"Lecture et connexion"}},
                                                        {"pl", {"Odtwarzanie i połączenie"}},
                                                        {"ro", {"Redare și conexiune"}},
                                                        {"hu", {"Lejátszás és kapcsolat"}},
                                                        {"sk", {"Prehrávanie a pripojenie"}},
                                                        {"hr", {"Reprodukcija i veza"}},
                                                        {"sq", {"Luajtja dhe lidhja"}},
                                                        {"sr", {"Репродукција и веза"}},
                                                        {"bg", {"Възпроизвеждане и връзка"}},
                                                        {"ru", {"Воспроизведение и подключение"}},
                                                        {"uk", {"Відтворення і з’єднання"}},
                                                        {"ar", {"التشغيل والاتصال"}},
                                                        {"fa", {"پخش و اتصال"}},
                                                    });
    return table;
}

} // namespace

// The result refers into the static table, so callers may keep the reference. For now of("de",
// true) and of("de", false) give the same record.
const VerbindungL& VerbindungTexts::of(std::optional<std::string_view> code, bool resellerLinks) {
    // The two wordings differ only in texts this record does not hold yet.
    (void)resellerLinks;
    return byLang().of(code);
}

} // namespace ondrel
