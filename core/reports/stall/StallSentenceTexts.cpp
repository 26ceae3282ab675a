/*
 * Supplies the wording of the stall sentences in two variants that differ only in c4. The reseller
 * table and the store's c4 texts are written out by hand, and the store table is derived from both
 * on first use. A lookup picks the variant by a flag, then the record by language code, with
 * German as the fallback, and last the field by sentence. The tables are function-local statics,
 * so references into them stay valid until the program ends.
 */
#include "core/reports/stall/StallSentenceTexts.h"

namespace ondrel::StallSentenceTexts {

// Each record is filled by position in the order c1, c3, c4, c6. All four fields are strings, so
// two swapped texts would still compile and show the wrong sentence. The "de" record must stay:
// LangTable fetches the fallback with at(), which throws when that key is missing. A code listed
// twice would keep its first record, because the table is filled with emplace.
const LangTable<StallSentenceL>& BY_LANG() {
    static const LangTable<StallSentenceL> table(
        "de",
        {
            {"de",
             {"Keine Internetverbindung. Bitte prüfen Sie Ihr Modem.",
              "Dieser Sender sendet gerade nicht – Sie können einen anderen Sender versuchen",
              "Ihr Anbieter ist gerade nicht erreichbar. Ihr Internet funktioniert.",
              "Dieser Sender braucht mehr, als Ihre Verbindung gerade liefert."}},
            {"en",
             {"No internet connection. Please check your modem.",
              "This channel isn’t broadcasting right now – you can try another channel",
              "Your stream provider can’t be reached right now. Your internet is working.",
              "This channel needs more than your connection is currently delivering."}},
            {"tr",
             {"İnternet bağlantısı yok. Lütfen modeminizi kontrol edin.",
              "Bu kanal şu anda yayında değil – başka bir kanalı deneyebilirsiniz",
              "Yayın sağlayıcınıza şu anda ulaşılamıyor. İnternetiniz çalışıyor.",
              "Bu kanal, bağlantınızın şu anda sağladığından fazlasına ihtiyaç duyuyor."}},
            {"fr",
             {"Pas de connexion Internet. Veuillez vérifier votre modem.",
              "Cette chaîne ne diffuse pas en ce moment – vous pouvez essayer une autre chaîne",
              "Votre fournisseur de flux est injoignable pour le moment. Votre Internet fonctionne.",
              "Cette chaîne demande plus que ce que votre connexion fournit actuellement."}},
            {"sr",
             {"Нема интернет везе. Проверите модем.",
              "Овај канал тренутно не емитује – можете пробати други канал",
              "Ваш добављач програма тренутно није доступан. Ваш интернет ради.",
              "Овом каналу треба више него што ваша веза тренутно даје."}},
            {"hr",
             {"Nema internetske veze. Provjerite modem.",
              "Ovaj kanal trenutačno ne emitira – možete pokušati s drugim kanalom",
              "Vaš pružatelj programa trenutačno nije dostupan. Vaš internet radi.",
              "Ovom kanalu treba više nego što vaša veza trenutačno pruža."}},
            {"bg",
             {"Няма интернет връзка. Моля, проверете модема си.",
              "Този канал в момента не излъчва – можете да опитате друг канал",
              "Доставчикът на потока в момента е недостъпен. Интернетът ви работи.",
              "Този канал изисква повече, отколкото връзката ви дава в момента."}},
            {"ru",
             {"Нет подключения к интернету. Проверьте модем.",
              "Этот канал сейчас не вещает – попробуйте другой канал",
              "Ваш поставщик трансляций сейчас недоступен. Интернет работает.",
              "Этому каналу нужно больше, чем сейчас даёт ваше подключение."}},
            {"uk",
             {"Немає підключення до інтернету. Перевірте модем.",
              "Цей канал зараз не транслюється – спробуйте інший канал",
              "Ваш постачальник трансляцій зараз недоступний. Інтернет працює.",
              "Цьому каналу потрібно більше, ніж зараз дає ваше з’єднання."}},
            {"pl",
             {"Brak połączenia z internetem. Sprawdź modem.",
              "Ten kanał teraz nie nadaje – możesz spróbować innego kanału",
              "Twój dostawca transmisji jest teraz nieosiągalny. Internet działa.",
              "Ten kanał potrzebuje więcej, niż Twoje połączenie teraz dostarcza."}},
            {"sk",
             {"Žiadne internetové pripojenie. Skontrolujte modem.",
              "Tento kanál práve nevysiela – môžete skúsiť iný kanál",
              "Váš poskytovateľ vysielania je momentálne nedostupný. Váš internet funguje.",
              "Tento kanál potrebuje viac, než vaše pripojenie práve dodáva."}},
            {"ro",
             {"Nu există conexiune la internet. Verificați modemul.",
              "Acest canal nu emite acum – puteți încerca alt canal",
              "Furnizorul dvs. de stream nu poate fi accesat acum. Internetul funcționează.",
              "Acest canal are nevoie de mai mult decât oferă acum conexiunea dvs."}},
            {"hu",
             {"Nincs internetkapcsolat. Kérjük, ellenőrizze a modemet.",
              "Ez a csatorna most nem sugároz – próbáljon ki egy másik csatornát",
              "A műsorszolgáltatója most nem érhető el. Az internet működik.",
              "Ennek a csatornának több kell, mint amennyit a kapcsolata most nyújt."}},
            {"sq",
             {"Nuk ka lidhje interneti. Ju lutemi kontrolloni modemin.",
              "Ky kanal nuk po transmeton tani – mund të provoni një kanal tjetër",
              "Ofruesi juaj i transmetimit nuk arrihet tani. Interneti juaj funksionon.",
              "Ky kanal ka nevojë për më shumë se sa jep tani lidhja juaj."}},
            {"ar",
             {"لا يوجد اتصال بالإنترنت. يُرجى فحص المودم.", "هذه القناة لا تبث الآن – يمكنك تجربة قناة أخرى",
              "لا يمكن الوصول إلى مزوّد البث الآن. الإنترنت لديك يعمل.",
              "تحتاج هذه القناة إلى أكثر مما يوفره اتصالك حاليًا."}},
            {"fa",
             {"اتصال اینترنت وجود ندارد. لطفاً مودم خود را بررسی کنید.",
              "این کانال اکنون پخش نمی‌کند – می‌توانید کانال دیگری را امتحان "
              "کنید",
              "ارائه‌دهندهٔ پخش شما اکنون در دسترس نیست. اینترنت شما کار "
              "می‌کند.",
              "این کانال به بیش از آنچه اتصال شما اکنون می‌دهد نیاز "
              "دارد."}},
        });
    // The static is built on the first call and C++ makes that initialisation thread-safe, so the
    // first callers may come from several threads at once.
    return table;
}

// Holds only the one sentence that differs in the store wording, so the other three texts are kept
// in a single place, BY_LANG. A language added there needs a row here too; without one the merge
// in BY_LANG_STORE leaves that language with the reseller c4, and no error is raised.
const LangTable<std::string>& C4_STORE() {
    static const LangTable<std::string> table(
        "de", {
                  {"de", "Ihre Senderliste ist gerade nicht erreichbar. Ihr Internet funktioniert."},
                  {"en", "Your channel list can’t be reached right now. Your internet is working."},
                  {"tr", "Kanal listenize şu anda ulaşılamıyor. İnternetiniz çalışıyor."},
                  {"fr", "Votre liste de chaînes est injoignable pour le moment. Votre Internet fonctionne."},
                  {"sr", "Ваша листа канала тренутно није доступна. Ваш интернет ради."},
                  {"hr", "Vaš popis kanala trenutačno nije dostupan. Vaš internet radi."},
                  {"bg", "Списъкът ви с канали в момента е недостъпен. Интернетът ви работи."},
                  {"ru", "Ваш список каналов сейчас недоступен. Интернет работает."},
                  {"uk", "Ваш список каналів зараз недоступний. Інтернет працює."},
                  {"pl", "Twoja lista kanałów jest teraz nieosiągalna. Internet działa."},
                  {"sk", "Váš zoznam kanálov je momentálne nedostupný. Váš internet funguje."},
                  {"ro", "Lista dvs. de canale nu poate fi accesată acum. Internetul funcționează."},
                  {"hu", "A csatornalistája most nem érhető el. Az internet működik."},
                  {"sq", "Lista juaj e kanaleve nuk arrihet tani. Interneti juaj funksionon."},
                  {"ar", "لا يمكن الوصول إلى قائمة قنواتك الآن. الإنترنت لديك يعمل."},
                  {"fa", "فهرست کانال‌های شما اکنون در دسترس نیست. اینترنت شما کار "
                         "می‌کند."},
              });
    return table;
}

// Merges the two tables once, inside the initialiser of the static. Calling BY_LANG and C4_STORE
// from there builds them first if needed, so the result doesn't depend on the order in which
// source files are initialised. For "en", c1, c3 and c6 come over unchanged, while c4 turns from
// the text about the stream provider into the one about the channel list.
const LangTable<StallSentenceL>& BY_LANG_STORE() {
    static const LangTable<StallSentenceL> table = [] {
        std::map<std::string, StallSentenceL, std::less<>> records;
        // The codes come from BY_LANG, so a code that stood only in C4_STORE would never reach the
        // merged table.
        for (const std::string& code : BY_LANG().codes()) {
            // The record is copied because the shared reseller table must keep its own c4. The
            // result of find can be dereferenced unchecked, since the code was just read from the
            // same table.
            StallSentenceL record = *BY_LANG().find(code);
            if (const std::string* c4 = C4_STORE().find(code)) record.c4 = *c4;
            records.emplace(code, std::move(record));
        }
        // The fallback matches that of BY_LANG, so an unknown language gets German in both
        // wordings.
        return LangTable<StallSentenceL>("de", std::move(records));
    }();
    return table;
}

// True selects the reseller table, false the merged store table. The language match is exact: "de"
// is found, while "de-AT" or "DE" isn't and ends at the fallback. The caller gets a reference into
// a static table, so nothing is copied and nothing needs to be freed.
const StallSentenceL& of(std::optional<std::string_view> lang, bool resellerLinks) {
    return resellerLinks ? BY_LANG().of(lang) : BY_LANG_STORE().of(lang);
}

// Returns a copy of the chosen field, so the caller may change or keep it without touching the
// table. The record is looked up before the sentence is examined, which means the store table may
// be built even for a sentence that ends up without a text.
std::optional<std::string> text(Sentence s, std::optional<std::string_view> lang, bool resellerLinks) {
    const StallSentenceL& record = of(lang, resellerLinks);
    switch (s) {
    case Sentence::C1:
        return record.c1;
    case Sentence::C3:
        return record.c3;
    case Sentence::C4:
        return record.c4;
    case Sentence::C6:
        return record.c6;
    // C2, C5, C7, C8 and C9 from the picker end here. Because of this default, a new sentence
    // compiles without a case of its own and has no text until one is added.
    default:
        return std::nullopt;
    }
}

// One list serves both wordings, as the store table is built from exactly these codes.
std::set<std::string> codes() {
    return BY_LANG().codes();
}

} // namespace ondrel::StallSentenceTexts
