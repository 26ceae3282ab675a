/*
 * Holds the wording of the connection report in sixteen languages and hands out one language's set
 * at a time. All access goes through one table that is built on first use and not changed
 * afterwards; the lookup by language code and the list of codes both ask that table. The texts are
 * stored with their placeholders still in them, so whoever shows a text with a measured value has
 * to fill it in first.
 */
#include "core/reports/text/ReportTexts.h"

namespace ondrel::ReportTexts {

// The table is a local static, so it is built at the first call and not at program start. Other
// static objects can therefore use it during their own initialisation without depending on the
// order of source files. C++ guarantees that the construction runs once even when several threads
// make the first call together; the others wait until it is done. Each later call only returns the
// same object, so callers may ask again as often as they like instead of keeping a copy.
const LangTable<ReportL>& table() {
    // Each record is matched to ReportL by position alone: twelve strings in the order in which
    // the struct declares its fields. As all fields are strings, two swapped texts still compile
    // and simply appear in the wrong place. A comma ends a field, while literals without a comma
    // between them are joined into one text. A lost comma therefore merges two fields and shifts
    // the rest, and a joined piece must carry its own space at the break. A new field in ReportL
    // needs its text at the same position in all sixteen records.
    static const LangTable<ReportL> records(
        "de",
        {
            {"de",
             {"Verbindungsbericht", "Senderliste", "Foto machen und weitergeben",
              "Das WLAN-Signal am Fernseher ist schwach. Router näher stellen, Repeater nutzen oder "
              "LAN-Kabel anschließen.",
              "Ihr Fernseher nutzt das langsame 2,4-GHz-WLAN. Verbinden Sie ihn mit dem 5-GHz-WLAN Ihres "
              "Routers.",
              "Ihr Fernseher nutzt das langsame WLAN. Verbinden Sie ihn mit dem schnellen WLAN Ihres "
              "Routers.",
              "Ihre Internetleitung ist gerade ausgelastet. Lädt ein anderes Gerät gerade viel herunter?",
              "Ihre Internetleitung liefert wiederholt nur {p} der üblichen Geschwindigkeit. Melden Sie das "
              "Ihrem Internetanbieter.",
              "Ihre Internetleitung liefert wiederholt nur {m}. Melden Sie das Ihrem Internetanbieter.",
              "Ihre Internetleitung ist wiederholt langsam. Melden Sie das Ihrem Internetanbieter.",
              "Ihr Internet ist in Ordnung. Der Server Ihres IPTV-Anbieters liefert zu langsam – bitte "
              "informieren Sie ihn.",
              "Ihr Internet ist in Ordnung. Der Server Ihrer Senderliste liefert zu langsam."}},
            {"en",
             {"Connection report", "Channel list", "Take a photo and pass it on",
              "The Wi-Fi signal at the TV is weak. Move the router closer, use a repeater or connect a LAN "
              "cable.",
              "Your TV is on the slow 2.4 GHz Wi-Fi. Connect it to your router's 5 GHz Wi-Fi.",
              "Your TV is on the slow Wi-Fi. Connect it to your router's fast Wi-Fi.",
              "Your internet line is busy right now. Is another device downloading a lot?",
              "Your internet line repeatedly delivers only {p} of the usual speed. Report this to your "
              "internet provider.",
              "Your internet line repeatedly delivers only {m}. Report this to your internet provider.",
              "Your internet line is repeatedly slow. Report this to your internet provider.",
              "Your internet is fine. Your IPTV provider's server is delivering too slowly – please let them "
              "know.",
              "Your internet is fine. The server of your channel list is delivering too slowly."}},
            {"tr",
             {"Bağlantı raporu", "Kanal listesi", "Fotoğrafını çekip iletin",
              "Televizyondaki Wi-Fi sinyali zayıf. Modemi yaklaştırın, bir sinyal güçlendirici kullanın veya "
              "LAN "
              "kablosu bağlayın.",
              "Televizyonunuz yavaş 2,4 GHz Wi-Fi ağını kullanıyor. Onu modeminizin 5 GHz Wi-Fi ağına "
              "bağlayın.",
              "Televizyonunuz yavaş Wi-Fi ağını kullanıyor. Onu modeminizin hızlı Wi-Fi ağına bağlayın.",
              "İnternet hattınız şu anda yoğun. Başka bir cihaz çok mu indirme yapıyor?",
              "İnternet hattınız tekrar tekrar olağan hızın yalnızca {p} kadarını veriyor. Bunu internet "
              "sağlayıcınıza bildirin.",
              "İnternet hattınız tekrar tekrar yalnızca {m} veriyor. Bunu internet sağlayıcınıza bildirin.",
              "İnternet hattınız tekrar tekrar yavaşlıyor. Bunu internet sağlayıcınıza bildirin.",
              "İnternetiniz sorunsuz. IPTV sağlayıcınızın sunucusu çok yavaş veri gönderiyor – lütfen onlara "
              "bildirin.",
              "İnternetiniz sorunsuz. Kanal listenizin sunucusu çok yavaş veri gönderiyor."}},
            {"fr",
             {"Rapport de connexion", "Liste des chaînes", "Prenez une photo et transmettez-la",
              "Le signal Wi-Fi au niveau du téléviseur est faible. Rapprochez le routeur, utilisez un "
              "répéteur "
              "ou branchez un câble réseau.",
              "Votre téléviseur utilise le Wi-Fi lent à 2,4 GHz. Connectez-le au Wi-Fi 5 GHz de votre "
              "routeur.",
              "Votre téléviseur utilise le Wi-Fi lent. Connectez-le au Wi-Fi rapide de votre routeur.",
              "Votre ligne Internet est saturée en ce moment. Un autre appareil télécharge-t-il "
              "beaucoup\u00a0?",
              "Votre ligne Internet ne fournit à plusieurs reprises que {p} de la vitesse habituelle. "
              "Signalez-le à votre fournisseur d’accès.",
              "Votre ligne Internet ne fournit à plusieurs reprises que {m}. Signalez-le à votre fournisseur "
              "d’accès.",
              "Votre ligne Internet est lente à plusieurs reprises. Signalez-le à votre fournisseur d’accès.",
              "Votre Internet fonctionne bien. Le serveur de votre fournisseur IPTV est trop lent – veuillez "
              "l’en informer.",
              "Votre Internet fonctionne bien. Le serveur de votre liste de chaînes est trop lent."}},
            {"sr",
             {"Извештај о вези", "Листа канала", "Фотографишите и проследите",
              "Wi-Fi сигнал код телевизора је слаб. Примакните рутер, користите рипитер или прикључите LAN "
              "кабл.",
              "Ваш телевизор користи спори Wi-Fi од 2,4 GHz. Повежите га на Wi-Fi од 5 GHz на вашем рутеру.",
              "Ваш телевизор користи спори Wi-Fi. Повежите га на брзи Wi-Fi вашег рутера.",
              "Ваша интернет линија је тренутно оптерећена. Да ли неки други уређај много преузима?",
              "Ваша интернет линија више пута даје само {p} уобичајене брзине. Пријавите то свом интернет "
              "провајдеру.",
              "Ваша интернет линија више пута даје само {m}. Пријавите то свом интернет провајдеру.",
              "Ваша интернет линија је више пута спора. Пријавите то свом интернет провајдеру.",
              "Ваш интернет је у реду. Сервер вашег IPTV добављача шаље преспоро – обавестите га.",
              "Ваш интернет је у реду. Сервер ваше листе канала шаље преспоро."}},
            {"hr",
             {"Izvješće o vezi", "Popis kanala", "Fotografirajte i proslijedite",
              "Wi-Fi signal kod televizora je slab. Približite router, koristite pojačivač ili spojite LAN "
              "kabel.",
              "Vaš televizor koristi spori Wi-Fi od 2,4 GHz. Spojite ga na Wi-Fi od 5 GHz svog routera.",
              "Vaš televizor koristi spori Wi-Fi. Spojite ga na brzi Wi-Fi svog routera.",
              "Vaša internetska linija trenutačno je opterećena. Preuzima li neki drugi uređaj puno "
              "podataka?",
              "Vaša internetska linija više puta daje samo {p} uobičajene brzine. Prijavite to svom "
              "pružatelju "
              "interneta.",
              "Vaša internetska linija više puta daje samo {m}. Prijavite to svom pružatelju interneta.",
              "Vaša internetska linija više je puta spora. Prijavite to svom pružatelju interneta.",
              "Vaš internet je u redu. Poslužitelj vašeg IPTV pružatelja šalje presporo – obavijestite ga.",
              "Vaš internet je u redu. Poslužitelj vašeg popisa kanala šalje presporo."}},
            {"bg",
             {"Доклад за връзката", "Списък с канали", "Снимайте и предайте нататък",
              "Wi-Fi сигналът при телевизора е слаб. Преместете рутера по-близо, използвайте усилвател или "
              "свържете LAN кабел.",
              "Телевизорът ви използва бавната 2,4 GHz Wi-Fi мрежа. Свържете го към 5 GHz Wi-Fi мрежата на "
              "рутера.",
              "Телевизорът ви използва бавната Wi-Fi мрежа. Свържете го към бързата Wi-Fi мрежа на рутера.",
              "Интернет линията ви в момента е натоварена. Друго устройство изтегля ли много данни?",
              "Интернет линията ви многократно дава само {p} от обичайната скорост. Съобщете това на "
              "интернет "
              "доставчика си.",
              "Интернет линията ви многократно дава само {m}. Съобщете това на интернет доставчика си.",
              "Интернет линията ви многократно е бавна. Съобщете това на интернет доставчика си.",
              "Интернетът ви е наред. Сървърът на вашия IPTV доставчик изпраща твърде бавно – моля, "
              "уведомете го.",
              "Интернетът ви е наред. Сървърът на списъка ви с канали изпраща твърде бавно."}},
            {"ru",
             {"Отчёт о подключении", "Список каналов", "Сфотографируйте и передайте",
              "Сигнал Wi-Fi у телевизора слабый. Поставьте роутер ближе, используйте репитер или подключите "
              "LAN-кабель.",
              "Ваш телевизор подключён к медленной сети Wi-Fi 2,4 ГГц. Подключите его к сети Wi-Fi 5 ГГц "
              "вашего "
              "роутера.",
              "Ваш телевизор подключён к медленной сети Wi-Fi. Подключите его к быстрой сети Wi-Fi вашего "
              "роутера.",
              "Ваша интернет-линия сейчас перегружена. Может быть, другое устройство что-то активно "
              "скачивает?",
              "Ваша интернет-линия раз за разом даёт только {p} от обычной скорости. Сообщите об этом своему "
              "интернет-провайдеру.",
              "Ваша интернет-линия раз за разом даёт только {m}. Сообщите об этом своему "
              "интернет-провайдеру.",
              "Ваша интернет-линия раз за разом работает медленно. Сообщите об этом своему "
              "интернет-провайдеру.",
              "С интернетом всё в порядке. Сервер вашего IPTV-провайдера передаёт данные слишком медленно – "
              "пожалуйста, сообщите ему.",
              "С интернетом всё в порядке. Сервер вашего списка каналов передаёт данные слишком медленно."}},
            {"uk",
             {"Звіт про з’єднання", "Список каналів", "Сфотографуйте й передайте",
              "Сигнал Wi-Fi біля телевізора слабкий. Поставте роутер ближче, скористайтеся репітером або "
              "під’єднайте LAN-кабель.",
              "Ваш телевізор під’єднано до повільної мережі Wi-Fi 2,4 ГГц. Під’єднайте його до мережі Wi-Fi "
              "5 ГГц "
              "вашого роутера.",
              "Ваш телевізор під’єднано до повільної мережі Wi-Fi. Під’єднайте його до швидкої мережі Wi-Fi "
              "вашого роутера.",
              "Ваша інтернет-лінія зараз перевантажена. Можливо, інший пристрій щось активно завантажує?",
              "Ваша інтернет-лінія раз у раз дає лише {p} від звичайної швидкості. Повідомте про це своєму "
              "інтернет-провайдеру.",
              "Ваша інтернет-лінія раз у раз дає лише {m}. Повідомте про це своєму інтернет-провайдеру.",
              "Ваша інтернет-лінія раз у раз працює повільно. Повідомте про це своєму інтернет-провайдеру.",
              "З інтернетом усе гаразд. Сервер вашого IPTV-провайдера передає дані надто повільно – будь "
              "ласка, "
              "повідомте йому.",
              "З інтернетом усе гаразд. Сервер вашого списку каналів передає дані надто повільно."}},
            {"pl",
             {"Raport połączenia", "Lista kanałów", "Zrób zdjęcie i przekaż dalej",
              "Sygnał Wi-Fi przy telewizorze jest słaby. Przysuń router bliżej, użyj wzmacniacza lub podłącz "
              "kabel LAN.",
              "Twój telewizor korzysta z wolnej sieci Wi-Fi 2,4 GHz. Połącz go z siecią Wi-Fi 5 GHz swojego "
              "routera.",
              "Twój telewizor korzysta z wolnej sieci Wi-Fi. Połącz go z szybką siecią Wi-Fi swojego "
              "routera.",
              "Twoje łącze internetowe jest teraz obciążone. Czy inne urządzenie dużo pobiera?",
              "Twoje łącze internetowe wielokrotnie daje tylko {p} zwykłej prędkości. Zgłoś to swojemu "
              "dostawcy "
              "internetu.",
              "Twoje łącze internetowe wielokrotnie daje tylko {m}. Zgłoś to swojemu dostawcy internetu.",
              "Twoje łącze internetowe wielokrotnie działa wolno. Zgłoś to swojemu dostawcy internetu.",
              "Twój internet działa prawidłowo. Serwer Twojego dostawcy IPTV przesyła dane zbyt wolno – "
              "poinformuj go o tym.",
              "Twój internet działa prawidłowo. Serwer Twojej listy kanałów przesyła dane zbyt wolno."}},
            {"sk",
             {"Správa o pripojení", "Zoznam kanálov", "Odfoťte a pošlite ďalej",
              "Signál Wi-Fi pri televízore je slabý. Premiestnite router bližšie, použite opakovač alebo "
              "pripojte LAN kábel.",
              "Váš televízor používa pomalú Wi-Fi 2,4 GHz. Pripojte ho k Wi-Fi 5 GHz vášho routera.",
              "Váš televízor používa pomalú Wi-Fi. Pripojte ho k rýchlej Wi-Fi vášho routera.",
              "Vaša internetová linka je práve vyťažená. Nesťahuje iné zariadenie veľa dát?",
              "Vaša internetová linka opakovane dodáva len {p} bežnej rýchlosti. Nahláste to svojmu "
              "poskytovateľovi internetu.",
              "Vaša internetová linka opakovane dodáva len {m}. Nahláste to svojmu poskytovateľovi "
              "internetu.",
              "Vaša internetová linka je opakovane pomalá. Nahláste to svojmu poskytovateľovi internetu.",
              "Váš internet je v poriadku. Server vášho poskytovateľa IPTV posiela dáta príliš pomaly – "
              "informujte ho, prosím.",
              "Váš internet je v poriadku. Server vášho zoznamu kanálov posiela dáta príliš pomaly."}},
            {"ro",
             {"Raport de conexiune", "Lista de canale", "Faceți o fotografie și transmiteți-o",
              "Semnalul Wi-Fi la televizor este slab. Apropiați routerul, folosiți un repetor sau conectați "
              "un "
              "cablu LAN.",
              "Televizorul dvs. folosește rețeaua Wi-Fi lentă de 2,4 GHz. Conectați-l la rețeaua Wi-Fi de 5 "
              "GHz "
              "a routerului.",
              "Televizorul dvs. folosește rețeaua Wi-Fi lentă. Conectați-l la rețeaua Wi-Fi rapidă a "
              "routerului.",
              "Linia dvs. de internet este acum încărcată. Descarcă mult un alt dispozitiv?",
              "Linia dvs. de internet livrează în mod repetat doar {p} din viteza obișnuită. Anunțați "
              "furnizorul de internet.",
              "Linia dvs. de internet livrează în mod repetat doar {m}. Anunțați furnizorul de internet.",
              "Linia dvs. de internet este lentă în mod repetat. Anunțați furnizorul de internet.",
              "Internetul dvs. este în regulă. Serverul furnizorului dvs. IPTV livrează prea lent – vă rugăm "
              "să-l informați.",
              "Internetul dvs. este în regulă. Serverul listei dvs. de canale livrează prea lent."}},
            {"hu",
             {"Kapcsolati jelentés", "Csatornalista", "Fényképezze le, és adja tovább",
              "A Wi-Fi-jel gyenge a tévénél. Tegye közelebb a routert, használjon jelismétlőt, vagy "
              "csatlakoztasson LAN-kábelt.",
              "A tévéje a lassú 2,4 GHz-es Wi-Fi-t használja. Csatlakoztassa a router 5 GHz-es Wi-Fi-jéhez.",
              "A tévéje a lassú Wi-Fi-t használja. Csatlakoztassa a router gyors Wi-Fi-jéhez.",
              "Az internetvonala most túlterhelt. Lehet, hogy egy másik eszköz sokat tölt le?",
              "Az internetvonal sebessége ismételten csak a szokásos {p}-a. Jelezze ezt az "
              "internetszolgáltatójának.",
              "Az internetvonala ismételten csak {m} sebességet nyújt. Jelezze ezt az "
              "internetszolgáltatójának.",
              "Az internetvonala ismételten lassú. Jelezze ezt az internetszolgáltatójának.",
              "Az internete rendben van. Az IPTV-szolgáltatója szervere túl lassan küld adatot – kérjük, "
              "értesítse őt.",
              "Az internete rendben van. A csatornalistája szervere túl lassan küld adatot."}},
            {"sq",
             {"Raporti i lidhjes", "Lista e kanaleve", "Bëni një foto dhe përcilleni",
              "Sinjali Wi-Fi te televizori është i dobët. Afroni ruterin, përdorni një përsëritës ose lidhni "
              "një kabllo LAN.",
              "Televizori juaj përdor Wi-Fi-n e ngadaltë 2,4 GHz. Lidheni me Wi-Fi-n 5 GHz të ruterit tuaj.",
              "Televizori juaj përdor Wi-Fi-n e ngadaltë. Lidheni me Wi-Fi-n e shpejtë të ruterit tuaj.",
              "Linja juaj e internetit është e ngarkuar tani. A po shkarkon shumë një pajisje tjetër?",
              "Linja juaj e internetit jep vazhdimisht vetëm {p} të shpejtësisë së zakonshme. Njoftojeni "
              "ofruesin tuaj të internetit.",
              "Linja juaj e internetit jep vazhdimisht vetëm {m}. Njoftojeni ofruesin tuaj të internetit.",
              "Linja juaj e internetit është vazhdimisht e ngadaltë. Njoftojeni ofruesin tuaj të internetit.",
              "Interneti juaj është në rregull. Serveri i ofruesit tuaj IPTV dërgon shumë ngadalë – ju "
              "lutemi "
              "njoftojeni.",
              "Interneti juaj është në rregull. Serveri i listës suaj të kanaleve dërgon shumë ngadalë."}},
            {"ar",
             {"تقرير الاتصال", "قائمة القنوات", "التقط صورة وأرسلها",
              "إشارة Wi-Fi عند التلفاز ضعيفة. قرّب الراوتر أو استخدم مقوّي إشارة أو صِل كابل LAN.",
              "يستخدم تلفازك شبكة Wi-Fi البطيئة بتردد 2,4 GHz. صِله بشبكة Wi-Fi بتردد 5 GHz في الراوتر.",
              "يستخدم تلفازك شبكة Wi-Fi البطيئة. صِله بشبكة Wi-Fi السريعة في الراوتر.",
              "خط الإنترنت لديك مشغول الآن. هل يقوم جهاز آخر بتنزيل الكثير؟",
              "خط الإنترنت لديك يقدّم مرارًا {p} فقط من السرعة المعتادة. أبلغ مزوّد الإنترنت بذلك.",
              "خط الإنترنت لديك يقدّم مرارًا {m} فقط. أبلغ مزوّد الإنترنت بذلك.",
              "خط الإنترنت لديك بطيء مرارًا. أبلغ مزوّد الإنترنت بذلك.",
              "الإنترنت لديك يعمل جيدًا. خادم مزوّد IPTV الخاص بك يرسل ببطء شديد – يُرجى إبلاغه.",
              "الإنترنت لديك يعمل جيدًا. خادم قائمة قنواتك يرسل ببطء شديد."}},
            {"fa",
             {"گزارش اتصال", "فهرست کانال‌ها", "عکس بگیرید و آن را بفرستید",
              "سیگنال Wi-Fi کنار تلویزیون ضعیف است. روتر را نزدیک‌تر کنید، از تقویت‌کننده استفاده کنید "
              "یا "
              "کابل LAN وصل کنید.",
              "تلویزیون شما از Wi-Fi کند 2,4 GHz استفاده می‌کند. آن را به Wi-Fi 5 GHz روتر خود وصل "
              "کنید.",
              "تلویزیون شما از Wi-Fi کند استفاده می‌کند. آن را به Wi-Fi سریع روتر خود وصل "
              "کنید.",
              "خط اینترنت شما اکنون پرترافیک است. آیا دستگاه دیگری در حال دانلود زیاد است؟",
              "خط اینترنت شما بارها فقط {p} از سرعت معمول را می‌دهد. این را به ارائه‌دهندهٔ اینترنت "
              "خود "
              "اطلاع دهید.",
              "خط اینترنت شما بارها فقط {m} می‌دهد. این را به ارائه‌دهندهٔ اینترنت خود اطلاع "
              "دهید.",
              "خط اینترنت شما بارها کند است. این را به ارائه‌دهندهٔ اینترنت خود اطلاع "
              "دهید.",
              "اینترنت شما مشکلی ندارد. سرور ارائه‌دهندهٔ IPTV شما خیلی کند ارسال می‌کند – لطفاً به "
              "او "
              "اطلاع دهید.",
              "اینترنت شما مشکلی ندارد. سرور فهرست کانال‌های شما خیلی کند ارسال "
              "می‌کند."}},
        });
    // Returned by reference, so the texts are not copied. The table is const and lives until the
    // program ends; a reference to it may be kept during normal running, but should not be used by
    // objects destroyed after it at exit.
    return records;
}

// The optional is handed on untouched, and the table decides what a absent or unknown code means,
// so callers need no check of their own before asking. The eighth text of the record has "{p}" and
// the ninth "{m}", in each language at the place its grammar wants: Hungarian, for instance, hangs
// a suffix directly on it, as "{p}-a", so "40%" becomes "40%-a". For that reason a value must be
// put in place of the marker and not added at the end. The tenth text says the same without any
// number.
const ReportL& of(std::optional<std::string_view> lang) {
    return table().of(lang);
}

// The set belongs to the caller, who may change it without touching the table. A std::set sorts
// its strings, so the codes do not come in the order in which the records are written above: "ar"
// stands before "de", although the German record is the first one. A language menu that wants
// another order has to sort for itself.
std::set<std::string> codes() {
    return table().codes();
}

} // namespace ondrel::ReportTexts
