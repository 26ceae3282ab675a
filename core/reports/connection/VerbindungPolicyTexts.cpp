/*
 * Provides the longer explanations for the connection settings in 16 languages: a one-line summary
 * of the occasional speed test, its full description, and the description of the hints shown when
 * playback keeps stalling. One table holds all records, and of and codes are thin wrappers over
 * it, so a lookup and the list of languages cannot disagree. The table is built on first use and
 * not changed afterwards. The wording makes promises about behaviour, such as when a test runs and
 * how often a hint appears, so it has to change together with the code that decides those things.
 */
#include "core/reports/connection/VerbindungPolicyTexts.h"

namespace ondrel::VerbindungPolicyTexts {

// Callers share one instance, and the reference stays valid until the program ends. The local
// static is built by whichever caller comes first, and the language guarantees that this happens
// once even with several threads. Building it here instead of at namespace scope also means that
// code running during the start-up of other globals can already ask for a text. The cost of
// creating all 16 records falls on that first call; later calls only return the reference. It is
// handed out as const because records already given to callers point into it.
const LangTable<VerbindungPolicyL>& table() {
    // Each record is three texts told apart only by position: summary, test description, hint
    // description. Commas separate the texts, while neighbouring literals without a comma are
    // joined by the compiler. The space at the end of a fragment is therefore part of the
    // sentence: "Ein fälliger " "Test " "wartet" becomes "Ein fälliger Test wartet", and dropping
    // a space would run two words together. A lost comma between two texts would likewise fuse
    // them into one and leave the record a text short. When rewrapping a paragraph, move the
    // trailing spaces along with the words.
    static const LangTable<VerbindungPolicyL> records(
        "en",
        {
            {"de",
             {"Die App misst ab und zu, wenn nichts läuft.",
              "Die App misst ab und zu Ihr Internet-Tempo, aber nur, wenn kein Sender läuft: Ein fälliger "
              "Test "
              "wartet, bis Sie die Wiedergabe beenden, und bricht sofort ab, wenn ein Sender startet. Im "
              "Mobilfunk oder Hotspot misst sie nie. Ausgeschaltet entfällt nur dieser Test; die Messung bei "
              "einer Störung bleibt unberührt.",
              "Stockt der Empfang immer wieder, prüft die App anhand der letzten Messungen, ob Ihre "
              "Internetleitung die Ursache ist, und zeigt dann einen kurzen Hinweis, was Sie tun können. "
              "Höchstens einmal am Tag pro Netzwerk, derselbe Hinweis höchstens einmal pro Woche. "
              "Ausgeschaltet erscheint kein Hinweis."}},
            {"en",
             {"The app measures now and then while nothing is playing.",
              "The app measures your internet speed now and then, but only while no channel is playing: a "
              "test that falls due while you watch waits until you stop, and ends at once when a channel "
              "starts. It never measures on mobile data or a hotspot. When off, only this test stops; the "
              "measurement during a stall is not affected.",
              "If playback keeps stalling, the app checks its recent measurements to see whether your "
              "internet "
              "line is the cause, and then shows a short note on what you can do. At most once a day per "
              "network, and the same note at most once a week. When off, no note appears."}},
            {"tr",
             {"Uygulama, hiçbir şey oynatılmıyorken ara sıra ölçüm yapar.",
              "Uygulama internet hızınızı ara sıra ölçer, ancak yalnızca hiçbir kanal oynatılmıyorken: "
              "İzlerken zamanı gelen bir test siz durdurana kadar bekler ve bir kanal başlarsa hemen sona "
              "erer. Mobil veride veya hotspot üzerinden asla ölçmez. Kapalıyken yalnızca bu test durur; "
              "takılma sırasındaki ölçüm etkilenmez.",
              "Oynatma sürekli takılırsa uygulama son ölçümlere bakarak sorunun internet hattınızdan "
              "kaynaklanıp "
              "kaynaklanmadığını kontrol eder, ardından ne yapabileceğinizi anlatan kısa bir not gösterir. "
              "Bir "
              "ağda günde en fazla bir kez, aynı not haftada en fazla bir kez. Kapalıyken not gösterilmez."}},
            {"fr",
             {"L’app mesure de temps en temps quand rien n’est en lecture.",
              "L’app mesure de temps en temps votre débit internet, mais uniquement quand aucune chaîne "
              "n’est "
              "en lecture : un test prévu pendant que vous regardez attend que vous arrêtiez et s’interrompt "
              "dès qu’une chaîne démarre. Elle ne mesure jamais en données mobiles ni via un partage de "
              "connexion. Désactivé, seul ce test s’arrête ; la mesure lors d’une coupure n’est pas "
              "concernée.",
              "Si la lecture se bloque sans cesse, l’app vérifie d’après ses dernières mesures si votre "
              "ligne "
              "internet en est la cause, puis affiche une courte note sur ce que vous pouvez faire. Au plus "
              "une "
              "fois par jour et par réseau, et la même note au plus une fois par semaine. Désactivé, aucune "
              "note n’apparaît."}},
            {"sr",
             {"Апликација повремено мери док се ништа не репродукује.",
              "Апликација повремено мери брзину вашег интернета, али само док се ниједан канал не "
              "репродукује: тест који дође на ред док гледате чека да зауставите репродукцију и одмах се "
              "прекида када се канал покрене. На мобилним подацима или хотспоту никада не мери. Када је "
              "искључено, престаје само овај тест; мерење током застоја остаје исто.",
              "Ако репродукција стално застаје, апликација на основу последњих мерења проверава да ли је "
              "узрок "
              "ваша интернет линија, а затим приказује кратку напомену шта можете да урадите. Највише једном "
              "дневно по мрежи, а иста напомена највише једном недељно. Када је искључено, напомена се не "
              "приказује."}},
            {"hr",
             {"Aplikacija povremeno mjeri dok se ništa ne reproducira.",
              "Aplikacija povremeno mjeri brzinu vašeg interneta, ali samo dok se nijedan kanal ne "
              "reproducira: test koji dođe na red dok gledate čeka da zaustavite reprodukciju i odmah se "
              "prekida kad se kanal pokrene. Na mobilnim podacima ili hotspotu nikad ne mjeri. Kad je "
              "isključeno, prestaje samo ovaj test; mjerenje tijekom zastoja ostaje nepromijenjeno.",
              "Ako reprodukcija stalno zastajkuje, aplikacija na temelju posljednjih mjerenja provjerava je "
              "li "
              "uzrok vaša internetska linija, a zatim prikazuje kratku napomenu o tome što možete učiniti. "
              "Najviše jednom dnevno po mreži, a ista napomena najviše jednom tjedno. Kad je isključeno, "
              "napomena se ne prikazuje."}},
            {"bg",
             {"Приложението мери от време на време, когато нищо не се възпроизвежда.",
              "Приложението мери от време на време скоростта на интернета ви, но само когато не се "
              "възпроизвежда канал: тест, дошъл на ред, докато гледате, изчаква да спрете и се прекъсва "
              "веднага щом започне канал. Никога не мери при мобилни данни или през хотспот. Когато е "
              "изключено, спира само този тест; измерването при прекъсване не се засяга.",
              "Ако възпроизвеждането постоянно засича, приложението проверява по последните измервания дали "
              "причината е в интернет линията ви, и след това показва кратка бележка какво можете да "
              "направите. Най-много веднъж дневно за мрежа, а същата бележка – най-много веднъж седмично. "
              "Когато е изключено, бележка не се показва."}},
            {"ru",
             {"Приложение иногда измеряет скорость, когда ничего не воспроизводится.",
              "Приложение время от времени измеряет скорость вашего интернета, но только когда не "
              "воспроизводится ни один канал: тест, подошедший во время просмотра, ждёт, пока вы не "
              "остановите воспроизведение, и сразу прерывается, когда запускается канал. В мобильной сети "
              "или через точку доступа оно никогда не измеряет. Если выключено, отменяется только этот тест; "
              "измерение при сбое не затрагивается.",
              "Если воспроизведение постоянно прерывается, приложение по последним измерениям проверяет, не "
              "в "
              "вашей ли интернет-линии причина, и затем показывает короткую подсказку, что можно сделать. Не "
              "чаще раза в день для одной сети, одна и та же подсказка — не чаще раза в неделю. Если "
              "выключено, подсказка не появляется."}},
            {"uk",
             {"Застосунок інколи вимірює швидкість, коли нічого не відтворюється.",
              "Застосунок час від часу вимірює швидкість вашого інтернету, але лише тоді, коли не "
              "відтворюється жоден канал: тест, що настав під час перегляду, чекає, доки ви не зупините "
              "відтворення, і одразу переривається, коли запускається канал. У мобільній мережі чи через "
              "точку доступу він ніколи не вимірює. Якщо вимкнено, скасовується лише цей тест; вимірювання "
              "під час збою не змінюється.",
              "Якщо відтворення постійно переривається, застосунок за останніми вимірюваннями перевіряє, чи "
              "не "
              "у вашій інтернет-лінії причина, і потім показує коротку підказку, що можна зробити. Не "
              "частіше "
              "одного разу на день для однієї мережі, а та сама підказка — не частіше одного разу на "
              "тиждень. "
              "Якщо вимкнено, підказка не з’являється."}},
            {"pl",
             {"Aplikacja czasem mierzy, gdy nic nie jest odtwarzane.",
              "Aplikacja od czasu do czasu mierzy prędkość Twojego internetu, ale tylko wtedy, gdy nie jest "
              "odtwarzany żaden kanał: test, który przypada w trakcie oglądania, czeka, aż zatrzymasz "
              "odtwarzanie, i przerywa się od razu, gdy kanał się uruchamia. Nigdy nie mierzy w sieci "
              "komórkowej ani przez hotspot. Po wyłączeniu znika tylko ten test; pomiar podczas zacięcia "
              "pozostaje bez zmian.",
              "Jeśli odtwarzanie ciągle się zacina, aplikacja sprawdza na podstawie ostatnich pomiarów, czy "
              "przyczyną jest Twoje łącze internetowe, a potem pokazuje krótką wskazówkę, co możesz zrobić. "
              "Najwyżej raz dziennie w danej sieci, a ta sama wskazówka najwyżej raz w tygodniu. Po "
              "wyłączeniu "
              "wskazówka się nie pojawia."}},
            {"sk",
             {"Aplikácia občas meria, keď sa nič neprehráva.",
              "Aplikácia občas meria rýchlosť vášho internetu, ale len keď sa neprehráva žiadny kanál: test, "
              "ktorý príde na rad počas pozerania, počká, kým prehrávanie zastavíte, a hneď sa preruší, keď "
              "sa "
              "kanál spustí. V mobilnej sieti ani cez hotspot nikdy nemeria. Po vypnutí odpadne len tento "
              "test; meranie pri výpadku zostáva bez zmeny.",
              "Ak sa prehrávanie stále zasekáva, aplikácia podľa posledných meraní overí, či je príčinou "
              "vaše "
              "internetové pripojenie, a potom zobrazí krátku poznámku, čo môžete urobiť. Najviac raz denne "
              "v "
              "jednej sieti a tá istá poznámka najviac raz za týždeň. Po vypnutí sa poznámka nezobrazí."}},
            {"ro",
             {"Aplicația măsoară din când în când, când nu rulează nimic.",
              "Aplicația vă măsoară din când în când viteza internetului, dar numai când nu rulează niciun "
              "canal: un test programat în timp ce vă uitați așteaptă până opriți redarea și se întrerupe "
              "imediat ce pornește un canal. Nu măsoară niciodată pe date mobile sau prin hotspot. "
              "Dezactivat, "
              "se oprește doar acest test; măsurarea la o întrerupere nu este afectată.",
              "Dacă redarea se blochează mereu, aplicația verifică după ultimele măsurători dacă linia dvs. "
              "de "
              "internet este cauza și apoi afișează o scurtă notă despre ce puteți face. Cel mult o dată pe "
              "zi "
              "pentru o rețea, iar aceeași notă cel mult o dată pe săptămână. Dezactivat, nu apare nicio "
              "notă."}},
            {"hu",
             {"Az alkalmazás időnként mér, amikor semmi sem megy.",
              "Az alkalmazás időnként megméri az internet sebességét, de csak akkor, ha egyetlen csatorna "
              "sem "
              "megy: a nézés közben esedékes teszt megvárja, amíg leállítja a lejátszást, és azonnal leáll, "
              "amikor egy csatorna elindul. Mobilneten vagy hotspoton soha nem mér. Kikapcsolva csak ez a "
              "teszt marad el; az akadozáskor végzett mérést nem érinti.",
              "Ha a lejátszás újra és újra akadozik, az alkalmazás a legutóbbi mérések alapján ellenőrzi, "
              "hogy "
              "az internetvonala-e az ok, majd egy rövid megjegyzésben leírja, mit tehet. Hálózatonként "
              "legfeljebb naponta egyszer, ugyanaz a megjegyzés legfeljebb hetente egyszer. Kikapcsolva nem "
              "jelenik meg megjegyzés."}},
            {"sq",
             {"Aplikacioni mat herë pas here, kur nuk luhet asgjë.",
              "Aplikacioni mat herë pas here shpejtësinë e internetit tuaj, por vetëm kur nuk luhet asnjë "
              "kanal: një test që i vjen radha ndërsa shikoni pret derisa ta ndaloni luajtjen dhe ndërpritet "
              "menjëherë kur nis një kanal. Në të dhëna celulare ose përmes hotspot-it nuk mat kurrë. Kur "
              "është i çaktivizuar, ndalon vetëm ky test; matja gjatë një ndërprerjeje nuk preket.",
              "Nëse luajtja ngec vazhdimisht, aplikacioni kontrollon nga matjet e fundit nëse shkaku është "
              "linja juaj e internetit dhe pastaj shfaq një shënim të shkurtër se çfarë mund të bëni. Më së "
              "shumti një herë në ditë për një rrjet, dhe i njëjti shënim më së shumti një herë në javë. Kur "
              "është i çaktivizuar, nuk shfaqet asnjë shënim."}},
            {"ar",
             {"يقيس التطبيق من حين لآخر عندما لا يُعرض شيء.",
              "يقيس التطبيق سرعة الإنترنت لديك من حين لآخر، ولكن فقط عندما لا تُعرض أي قناة: الاختبار الذي "
              "يحين وقته أثناء المشاهدة ينتظر حتى توقف التشغيل، ويتوقف فورًا عند بدء قناة. لا يقيس أبدًا على "
              "بيانات الجوّال أو عبر نقطة اتصال. عند الإيقاف يتوقف هذا الاختبار فقط؛ ولا يتأثر القياس أثناء "
              "التقطّع.",
              "إذا استمر التقطّع في التشغيل، يتحقق التطبيق من آخر القياسات لمعرفة ما إذا كان خط الإنترنت لديك "
              "هو السبب، ثم يعرض ملاحظة قصيرة بما يمكنك فعله. مرة واحدة في اليوم على الأكثر لكل شبكة، "
              "والملاحظة نفسها مرة واحدة في الأسبوع على الأكثر. عند الإيقاف لا تظهر أي ملاحظة."}},
            {"fa",
             {"برنامه گاهی سرعت را می‌سنجد، وقتی چیزی پخش "
              "نمی‌شود.",
              "برنامه گاه‌به‌گاه سرعت اینترنت شما را می‌سنجد، اما فقط وقتی هیچ کانالی پخش "
              "نمی‌شود: "
              "آزمونی که "
              "هنگام تماشا نوبتش برسد صبر می‌کند تا پخش را متوقف کنید و با شروع یک کانال بی‌درنگ "
              "قطع "
              "می‌شود. "
              "روی داده همراه یا هات‌اسپات هرگز نمی‌سنجد. وقتی خاموش باشد فقط همین آزمون "
              "انجام "
              "نمی‌شود؛ سنجش "
              "هنگام قطعی تغییری نمی‌کند.",
              "اگر پخش مدام گیر کند، برنامه با توجه به آخرین سنجش‌ها بررسی می‌کند که آیا خط اینترنت "
              "شما "
              "علت "
              "است و سپس یادداشت کوتاهی دربارهٔ کاری که می‌توانید بکنید نشان می‌دهد. برای هر شبکه "
              "حداکثر "
              "روزی "
              "یک بار، و همان یادداشت حداکثر هفته‌ای یک بار. وقتی خاموش باشد یادداشتی نشان "
              "داده "
              "نمی‌شود."}},
        });
    // What the descriptions promise has counterparts in the switch logic. That the occasional test
    // never runs on mobile data or a hotspot corresponds to backgroundMeasureAllowed, which
    // refuses a metered network whatever the switches say. That switching it off leaves the
    // measurement during a stall alone corresponds to BACKGROUND and MEASURE being separate
    // switches with separate effects. A change to either rule has to be carried into all 16
    // records, because nothing in the code ties a sentence to the behaviour it describes.
    return records;
}

// Takes the language as an optional code, so a caller with no language chosen can pass
// std::nullopt and needs no special case. With "fr" the French record comes back; with
// std::nullopt, or a code the table lacks, the English one does, because "en" is named as the
// fallback when the table is built. The result is always a whole record, so its three texts are in
// the same language. A caller that must know whether a language is really present should look in
// codes(), since the fallback cannot be told from a request for English.
const VerbindungPolicyL& of(std::optional<std::string_view> lang) {
    // The reference leads into the static table and not to a temporary, so it may be kept after
    // the call. Switching the language means calling again, as a record obtained earlier stays in
    // its own language.
    return table().of(lang);
}

// Names the languages that have a record of their own, which lets a caller compare this table with
// others, for instance to check that the page title and these descriptions cover the same 16
// codes. As a std::set the codes come out sorted and without duplicates, so "ar" is first and "uk"
// last, whatever the order of the entries above.
std::set<std::string> codes() {
    // Taken from the table itself, so a language added there appears here without a second list to
    // maintain. The caller receives its own set and can change it without touching the table.
    return table().codes();
}

} // namespace ondrel::VerbindungPolicyTexts
