/*
 * Supplies the stream quality labels and hints in sixteen languages, one complete record per
 * language. BY_LANG() holds the single table, and both of() and codes() go through it, so the
 * codes on offer and the records handed out come from the same place. Each record is a
 * StreamQualityL filled by position from ten strings. The table is built on first use and is const
 * from then on, which is why a lookup can give out a reference instead of a copy.
 */
#include "core/reports/quality/StreamQualityTexts.h"

namespace ondrel {

// `none` is an en dash everywhere; the dash inside `srcHint` is an en dash too.
const LangTable<StreamQualityL>& StreamQualityTexts::BY_LANG() {
    // The strings reach their fields by position alone, and all ten have the same type, so the
    // compiler cannot notice a swap. If the fifth string were dropped, "as usual" would land in
    // `measuring`, every later text would move up one field and `noNet` would end up empty. A new
    // field therefore needs its text at the same position in every record. In the "fa" record the
    // two adjacent literals join into one `srcHint`; a comma between them would make eleven values
    // and no longer compile.
    static const LangTable<StreamQualityL> table(
        "de",
        {
            {"de",
             {"Gut", "Mittel", "Schwach", "–", "Internet wird gemessen …", "wie gewohnt",
              "niedriger als sonst", "Das Internet ist in Ordnung – der Sender liefert gerade schlecht.",
              "Ihre Internetverbindung ist gerade schwach.", "Keine Internetverbindung"}},
            {"en",
             {"Good", "Fair", "Weak", "–", "Measuring internet…", "as usual", "lower than usual",
              "Your internet is fine – the channel is delivering poorly right now.",
              "Your internet connection is weak right now.", "No internet connection"}},
            {"tr",
             {"İyi", "Orta", "Zayıf", "–", "İnternet ölçülüyor…", "her zamanki gibi", "normalden düşük",
              "İnternetiniz iyi – kanal şu anda kötü yayın veriyor.", "İnternet bağlantınız şu anda zayıf.",
              "İnternet bağlantısı yok"}},
            {"fr",
             {"Bonne", "Moyenne", "Faible", "–", "Mesure d’Internet en cours…", "comme d’habitude",
              "plus faible que d’habitude",
              "Votre Internet fonctionne bien – la chaîne diffuse mal en ce moment.",
              "Votre connexion Internet est faible en ce moment.", "Pas de connexion Internet"}},
            {"sr",
             {"Добро", "Средње", "Слабо", "–", "Мерење интернета…", "као и обично", "ниже него обично",
              "Интернет је у реду – канал тренутно лоше емитује.", "Ваша интернет веза је тренутно слаба.",
              "Нема интернет везе"}},
            {"hr",
             {"Dobro", "Srednje", "Slabo", "–", "Mjerenje interneta…", "kao i obično", "niže nego inače",
              "Internet je u redu – kanal trenutno loše emitira.", "Vaša internetska veza trenutno je slaba.",
              "Nema internetske veze"}},
            {"bg",
             {"Добро", "Средно", "Слабо", "–", "Измерване на интернета…", "както обикновено",
              "по-ниско от обичайното", "Интернетът е наред – каналът в момента се излъчва зле.",
              "Интернет връзката ви в момента е слаба.", "Няма интернет връзка"}},
            {"ru",
             {"Хорошо", "Средне", "Слабо", "–", "Измеряем интернет…", "как обычно", "ниже обычного",
              "Интернет в порядке – канал сейчас плохо вещает.", "Ваше интернет-соединение сейчас слабое.",
              "Нет подключения к интернету"}},
            {"uk",
             {"Добре", "Середньо", "Слабко", "–", "Вимірюємо інтернет…", "як зазвичай", "нижче, ніж зазвичай",
              "Інтернет у порядку – канал зараз погано транслює.", "Ваше інтернет-з’єднання зараз слабке.",
              "Немає підключення до інтернету"}},
            {"pl",
             {"Dobry", "Średni", "Słaby", "–", "Mierzenie internetu…", "jak zwykle", "niżej niż zwykle",
              "Internet działa dobrze – kanał nadaje teraz słabo.",
              "Twoje połączenie internetowe jest teraz słabe.", "Brak połączenia z internetem"}},
            {"sk",
             {"Dobrý", "Stredný", "Slabý", "–", "Meria sa internet…", "ako zvyčajne", "nižšie ako zvyčajne",
              "Internet je v poriadku – kanál práve vysiela zle.",
              "Vaše internetové pripojenie je práve slabé.", "Žiadne internetové pripojenie"}},
            {"ro",
             {"Bun", "Mediu", "Slab", "–", "Se măsoară internetul…", "ca de obicei",
              "mai jos decât de obicei", "Internetul funcționează bine – canalul transmite prost acum.",
              "Conexiunea dvs. la internet este slabă acum.", "Fără conexiune la internet"}},
            {"hu",
             {"Jó", "Közepes", "Gyenge", "–", "Internet mérése…", "a szokásos szinten",
              "a szokásosnál alacsonyabb", "Az internet rendben van – a csatorna most rosszul sugároz.",
              "Az internetkapcsolata most gyenge.", "Nincs internetkapcsolat"}},
            {"sq",
             {"Mirë", "Mesatar", "Dobët", "–", "Po matet interneti…", "si zakonisht",
              "më poshtë se zakonisht", "Interneti është në rregull – kanali po transmeton keq tani.",
              "Lidhja juaj e internetit është e dobët tani.", "Nuk ka lidhje interneti"}},
            {"ar",
             {"جيدة", "متوسطة", "ضعيفة", "–", "جارٍ قياس الإنترنت…", "كالمعتاد", "أقل من المعتاد",
              "الإنترنت لديك جيد – القناة تبث بشكل سيئ حاليًا.", "اتصالك بالإنترنت ضعيف حاليًا.",
              "لا يوجد اتصال بالإنترنت"}},
            {"fa",
             {"خوب", "متوسط", "ضعیف", "–", "در حال سنجش اینترنت…", "مثل همیشه", "کمتر از معمول",
              "اینترنت شما مشکلی ندارد – کانال در حال حاضر ضعیف پخش "
              "می‌شود.",
              "اتصال اینترنت شما در حال حاضر ضعیف است.", "اتصال اینترنت وجود ندارد"}},
        });
    // A function-local static is constructed once even when several threads make the first call
    // together, and it lives until the program exits. The reference may therefore be kept.
    return table;
}

// The optional is passed on as it came, so the choice of a fallback lies with the table and is not
// repeated here.
const StreamQualityL& StreamQualityTexts::of(std::optional<std::string_view> lang) {
    return BY_LANG().of(lang);
}

// The set is returned by value and orders codes by their characters, not by their place in the
// table, so "de" does not come first.
std::set<std::string> StreamQualityTexts::codes() {
    return BY_LANG().codes();
}

} // namespace ondrel
