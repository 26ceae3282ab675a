/*
 * Supplies the two captions for signing in through a browser and for sending a message to the
 * reseller, in sixteen languages. All lookups share the one table built on the first call to
 * table().
 */
#include "core/reports/report/CredentialLinkTexts.h"

namespace ondrel::CredentialLinkTexts {

// Each record is filled by position, `login` before `whatsapp`. Both are plain strings, so a
// swapped pair would compile and put the wrong caption on a button.
const LangTable<CredentialLinkL>& table() {
    static const LangTable<CredentialLinkL> records(
        "de", {
                  {"de", {"Im Browser anmelden", "Per WhatsApp an Reseller senden"}},
                  {"en", {"Sign in in the browser", "Send to reseller via WhatsApp"}},
                  {"tr", {"Tarayıcıda oturum aç", "WhatsApp ile bayiye gönder"}},
                  {"fr", {"Se connecter dans le navigateur", "Envoyer au revendeur via WhatsApp"}},
                  {"sr", {"Пријави се у прегледачу", "Пошаљи продавцу преко WhatsApp-а"}},
                  {"hr", {"Prijava u pregledniku", "Pošalji preprodavaču putem WhatsAppa"}},
                  {"bg", {"Вход в браузъра", "Изпрати на дистрибутора чрез WhatsApp"}},
                  {"ru", {"Войти в браузере", "Отправить реселлеру через WhatsApp"}},
                  {"uk", {"Увійти в браузері", "Надіслати реселеру через WhatsApp"}},
                  {"pl", {"Zaloguj się w przeglądarce", "Wyślij sprzedawcy przez WhatsApp"}},
                  {"sk", {"Prihlásiť sa v prehliadači", "Poslať predajcovi cez WhatsApp"}},
                  {"ro", {"Autentificare în browser", "Trimite revânzătorului prin WhatsApp"}},
                  {"hu", {"Bejelentkezés böngészőben", "Küldés a viszonteladónak WhatsAppon"}},
                  {"sq", {"Hyr në shfletues", "Dërgoja rishitësit me WhatsApp"}},
                  {"ar", {"تسجيل الدخول في المتصفح", "إرسال إلى الموزّع عبر WhatsApp"}},
                  {"fa", {"ورود در مرورگر", "ارسال به فروشنده از طریق WhatsApp"}},
              });
    // The table is a static that lasts until the program exits, so the reference, and those of()
    // takes from it, need no owner.
    return records;
}

const CredentialLinkL& of(std::optional<std::string_view> lang) {
    return table().of(lang);
}

// Read from the records themselves, so adding a language needs no second list.
std::set<std::string> codes() {
    return table().codes();
}

} // namespace ondrel::CredentialLinkTexts
