/*
 * Holds the wording of the speed strip, the verdict sentences and the short notices for a blocked
 * or failed measurement, each in the same sixteen languages. Every function builds its data in a
 * static local on the first call and returns a const reference to it, so the order in which other
 * static objects are set up does not matter. strip() and verdict() give plain lists, which are
 * copied into lookup tables before use; later(), meteredOff() and fail() give such tables
 * directly. A new language needs a row in all five, since each is looked up on its own.
 */
#include "core/reports/speed/SpeedTexts.h"

namespace ondrel::SpeedTextsData {

// "%d %%" with a blank in German, French and Slovak; Hungarian adds its suffix after the sign;
// Turkish takes the whole percentage with its suffix through "%s".
const std::vector<std::pair<std::string, SpeedStripL>>& strip() {
    // A row is filled by position: same, pct, min, usual, max, stream. All six are strings, so two
    // exchanged entries still compile and show up only on screen, and a forgotten last one is left
    // empty. Row order carries no meaning, because the list ends up in a map keyed by the code. In
    // pct a percent sign that should be seen is written "%%": with 40 the French text begins "40 %
    // de votre vitesse", and the Hungarian one ends in "40%-a".
    static const std::vector<std::pair<std::string, SpeedStripL>> table{
        {"de", {"Wie gewohnt", "%d %% Ihrer üblichen Geschwindigkeit", "min", "üblich", "max", "Stream"}},
        {"en", {"As usual", "%d%% of your usual speed", "min", "usual", "max", "Stream"}},
        {"tr", {"Her zamanki gibi", "Olağan hızınızın %s", "min", "olağan", "maks", "Yayın"}},
        {"fr", {"Comme d’habitude", "%d %% de votre vitesse habituelle", "min", "habituel", "max", "Flux"}},
        {"sr", {"Као и обично", "%d%% ваше уобичајене брзине", "мин", "обично", "макс", "Стрим"}},
        {"hr", {"Kao i obično", "%d%% vaše uobičajene brzine", "min", "uobičajeno", "maks", "Stream"}},
        {"bg", {"Както обикновено", "%d%% от обичайната ви скорост", "мин", "обичайно", "макс", "Поток"}},
        {"ru", {"Как обычно", "%d%% от вашей обычной скорости", "мин", "обычно", "макс", "Поток"}},
        {"uk", {"Як зазвичай", "%d%% від вашої звичайної швидкості", "мін", "звичайно", "макс", "Потік"}},
        {"pl", {"Jak zwykle", "%d%% Twojej zwykłej prędkości", "min", "zwykle", "maks", "Strumień"}},
        {"sk", {"Ako zvyčajne", "%d %% vašej bežnej rýchlosti", "min", "bežne", "max", "Stream"}},
        {"ro", {"Ca de obicei", "%d%% din viteza dvs. obișnuită", "min", "obișnuit", "max", "Stream"}},
        {"hu", {"A szokásos szinten", "A szokásos sebesség %d%%-a", "min", "szokásos", "max", "Stream"}},
        {"sq",
         {"Si zakonisht", "%d%% e shpejtësisë suaj të zakonshme", "min", "zakonisht", "maks", "Transmetimi"}},
        {"ar", {"كالمعتاد", "%d%% من سرعتك المعتادة", "أدنى", "المعتاد", "أقصى", "البث"}},
        {"fa", {"مثل همیشه", "%d%% سرعت معمول شما", "حداقل", "معمول", "حداکثر", "جریان"}},
    };
    return table;
}

// The first two sentences of a row share their opening and differ in what follows. choppy suggests
// a place nearer the router or a network cable; choppyEth, chosen for an Ethernet connection,
// names other downloads at home or peak hours instead. Exchanged entries would tell someone on a
// cable to use a cable. The third, lowPct, joins the percentage to its effect, that channels may
// stutter. Where a long sentence is split into pieces, each piece that breaks between words ends
// in a blank, since the compiler joins them as they stand.
const std::vector<std::pair<std::string, SpeedVerdictL>>& verdict() {
    // lowPct has exactly one placeholder per language, filled by the same helper as pct in the
    // strip. With 40 the English sentence reads "at 40% of its usual speed". The Hungarian ending
    // after the sign, here "-át" where the strip has "-a", belongs to the word for percent, so it
    // is the same for every number and can stand in the format. In Turkish the ending follows the
    // number as spoken: 40 takes "ı" and 50 takes "si", so it has to come with the number. A "%d"
    // in that row would stay unfilled, because the Turkish branch replaces only "%s".
    static const std::vector<std::pair<std::string, SpeedVerdictL>> table{
        {"de",
         {"Ihre Verbindung schwankt – ein Platz näher am Router oder ein Netzwerkkabel kann helfen",
          "Ihre Verbindung schwankt – andere Downloads im Haus oder Stoßzeiten können die Ursache sein",
          "Ihr Internet liefert gerade %d %% des Üblichen – deshalb können Sender stocken"}},
        {"en",
         {"Your connection is unstable – moving closer to the router or using a cable may help",
          "Your connection is unstable – other downloads at home or peak hours may be the cause",
          "Your internet is currently at %d%% of its usual speed – channels may stutter because of this"}},
        {"tr",
         {"Bağlantınız dalgalanıyor – modeme daha yakın bir yer veya ağ kablosu yardımcı olabilir",
          "Bağlantınız dalgalanıyor – evdeki diğer indirmeler veya yoğun saatler neden olabilir",
          "İnternetiniz şu an olağanın %s — kanallar bu yüzden takılabilir"}},
        {"fr",
         {"Votre connexion est instable – vous rapprocher du routeur ou utiliser un câble peut aider",
          "Votre connexion est instable – d’autres téléchargements à la maison ou les heures de pointe "
          "peuvent "
          "en être la cause",
          "Votre Internet est actuellement à %d %% de sa vitesse habituelle – les chaînes peuvent donc "
          "saccader"}},
        {"sr",
         {"Ваша веза је нестабилна – место ближе рутеру или мрежни кабл могу помоћи",
          "Ваша веза је нестабилна – узрок могу бити друга преузимања у кући или шпиц",
          "Ваш интернет тренутно даје %d%% уобичајене брзине – зато канали могу да сецкају"}},
        {"hr",
         {"Vaša veza je nestabilna – mjesto bliže routeru ili mrežni kabel mogu pomoći",
          "Vaša veza je nestabilna – uzrok mogu biti druga preuzimanja u kući ili vršni sati",
          "Vaš internet trenutačno daje %d%% uobičajene brzine – zato kanali mogu zastajkivati"}},
        {"bg",
         {"Връзката ви е нестабилна – място по-близо до рутера или мрежов кабел може да помогне",
          "Връзката ви е нестабилна – причината може да са други изтегляния у дома или натоварените часове",
          "Интернетът ви в момента дава %d%% от обичайното – затова каналите може да засичат"}},
        {"ru",
         {"Ваше подключение нестабильно – место ближе к роутеру или сетевой кабель могут помочь",
          "Ваше подключение нестабильно – причиной могут быть другие загрузки дома или часы пик",
          "Ваш интернет сейчас даёт %d%% от обычной скорости – поэтому каналы могут подтормаживать"}},
        {"uk",
         {"Ваше з’єднання нестабільне – місце ближче до роутера або мережевий кабель можуть допомогти",
          "Ваше з’єднання нестабільне – причиною можуть бути інші завантаження вдома або години пік",
          "Ваш інтернет зараз дає %d%% від звичайної швидкості – тому канали можуть зависати"}},
        {"pl",
         {"Twoje połączenie jest niestabilne – miejsce bliżej routera lub kabel sieciowy mogą pomóc",
          "Twoje połączenie jest niestabilne – przyczyną mogą być inne pobierania w domu lub godziny szczytu",
          "Twój internet daje teraz %d%% zwykłej prędkości – dlatego kanały mogą się zacinać"}},
        {"sk",
         {"Vaše pripojenie kolíše – miesto bližšie k routeru alebo sieťový kábel môžu pomôcť",
          "Vaše pripojenie kolíše – príčinou môžu byť iné sťahovania v domácnosti alebo špička",
          "Váš internet práve dodáva %d %% bežnej rýchlosti – preto sa kanály môžu zasekávať"}},
        {"ro",
         {"Conexiunea dvs. este instabilă – un loc mai aproape de router sau un cablu de rețea poate ajuta",
          "Conexiunea dvs. este instabilă – cauza pot fi alte descărcări din casă sau orele de vârf",
          "Internetul dvs. oferă acum %d%% din viteza obișnuită – de aceea canalele se pot bloca"}},
        {"hu",
         {"Ingadozik a kapcsolata – segíthet, ha közelebb megy a routerhez, vagy hálózati kábelt használ",
          "Ingadozik a kapcsolata – oka lehet más otthoni letöltés vagy a csúcsidő",
          "Az internete most a szokásos sebesség %d%%-át nyújtja – ezért akadozhatnak a csatornák"}},
        {"sq",
         {"Lidhja juaj luhatet – një vend më afër ruterit ose një kabllo rrjeti mund të ndihmojë",
          "Lidhja juaj luhatet – shkak mund të jenë shkarkime të tjera në shtëpi ose orët e pikut",
          "Interneti juaj jep tani %d%% të shpejtësisë së zakonshme – prandaj kanalet mund të ngecin"}},
        {"ar",
         {"اتصالك غير مستقر – قد يساعد الاقتراب من الراوتر أو استخدام كابل شبكة",
          "اتصالك غير مستقر – قد يكون السبب تنزيلات أخرى في المنزل أو أوقات الذروة",
          "الإنترنت لديك يقدّم الآن %d%% من السرعة المعتادة – لذلك قد تتقطع القنوات"}},
        {"fa",
         {"اتصال شما ناپایدار است – جایی نزدیک‌تر به روتر یا کابل شبکه می‌تواند کمک "
          "کند",
          "اتصال شما ناپایدار است – شاید دانلودهای دیگر در خانه یا ساعت‌های اوج مصرف علت "
          "باشند",
          "اینترنت شما اکنون %d%% سرعت معمول را می‌دهد – به همین دلیل ممکن است کانال‌ها گیر "
          "کنند"}},
    };
    return table;
}

// The notice for a measurement blocked for budget reasons. SpeedBlockedTexts::of takes it for
// BUDGET and also for a block value outside its two cases; the wording fits both, since it names
// no cause and only asks to try again later. Its languages are also the ones
// SpeedBlockedTexts::codes() reports.
const LangTable<std::string>& later() {
    // Each row pairs a code with one plain string, so there is no field order to keep. The texts
    // go out as they are, with no number filled in, so a percent sign would be written once here
    // and not doubled as in strip().
    static const LangTable<std::string> table("de", {
                                                        {"de", "Später erneut versuchen"},
                                                        {"en", "Try again later"},
                                                        {"tr", "Daha sonra tekrar deneyin"},
                                                        {"fr", "Réessayez plus tard"},
                                                        {"sr", "Покушајте поново касније"},
                                                        {"hr", "Pokušajte ponovno kasnije"},
                                                        {"bg", "Опитайте отново по-късно"},
                                                        {"ru", "Повторите попытку позже"},
                                                        {"uk", "Спробуйте пізніше"},
                                                        {"pl", "Spróbuj ponownie później"},
                                                        {"sk", "Skúste to znova neskôr"},
                                                        {"ro", "Încercați din nou mai târziu"},
                                                        {"hu", "Próbálja újra később"},
                                                        {"sq", "Provoni përsëri më vonë"},
                                                        {"ar", "حاول مرة أخرى لاحقًا"},
                                                        {"fa", "بعداً دوباره امتحان کنید"},
                                                    });
    return table;
}

// The text for METERED_OFF alone. It names the cause, mobile data, and does not say that trying
// later will help, so it must not be exchanged with later(). SpeedBlockedTexts::codesMeteredOff()
// reports its languages separately, so a row added to later() but not here shows up as a
// difference between the two sets.
const LangTable<std::string>& meteredOff() {
    static const LangTable<std::string> table("de", {
                                                        {"de", "Im Mobilfunk ausgeschaltet"},
                                                        {"en", "Turned off on mobile data"},
                                                        {"tr", "Mobil veride kapalı"},
                                                        {"fr", "Désactivé sur les données mobiles"},
                                                        {"sr", "Искључено на мобилним подацима"},
                                                        {"hr", "Isključeno na mobilnim podacima"},
                                                        {"bg", "Изключено при мобилни данни"},
                                                        {"ru", "Отключено в мобильной сети"},
                                                        {"uk", "Вимкнено в мобільній мережі"},
                                                        {"pl", "Wyłączone w sieci komórkowej"},
                                                        {"sk", "Vypnuté pri mobilných dátach"},
                                                        {"ro", "Dezactivat pe date mobile"},
                                                        {"hu", "Mobilneten kikapcsolva"},
                                                        {"sq", "Çaktivizuar në të dhënat celulare"},
                                                        {"ar", "متوقف على بيانات الجوال"},
                                                        {"fa", "در اینترنت همراه خاموش است"},
                                                    });
    return table;
}

// The text for a measurement that could not be made. SpeedFailTexts::of takes no reason, so one
// wording has to fit each failure and none is named in it. That function returns a string of its
// own, so a caller may change its text while this table stays as it is.
const LangTable<std::string>& fail() {
    static const LangTable<std::string> table("de", {
                                                        {"de", "Messung nicht möglich"},
                                                        {"en", "Measurement not possible"},
                                                        {"tr", "Ölçüm yapılamıyor"},
                                                        {"fr", "Mesure impossible"},
                                                        {"sr", "Мерење није могуће"},
                                                        {"hr", "Mjerenje nije moguće"},
                                                        {"bg", "Измерването не е възможно"},
                                                        {"ru", "Измерение невозможно"},
                                                        {"uk", "Вимірювання неможливе"},
                                                        {"pl", "Pomiar niemożliwy"},
                                                        {"sk", "Meranie nie je možné"},
                                                        {"ro", "Măsurarea nu este posibilă"},
                                                        {"hu", "A mérés nem lehetséges"},
                                                        {"sq", "Matja nuk është e mundur"},
                                                        {"ar", "تعذّر القياس"},
                                                        {"fa", "اندازه‌گیری ممکن نیست"},
                                                    });
    return table;
}

} // namespace ondrel::SpeedTextsData
