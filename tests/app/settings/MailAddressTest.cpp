/*
 * Checks that a support mail's subject and body survive being packed into a mailto address. The
 * address is built by SupportMail, taken apart again by Qt's URL classes and compared with the
 * texts that went in.
 */
#include "core/settings/SupportMail.h"

#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace ondrel::test {
namespace {

// What a mail program reads back from the address: the recipient, the subject and the body.
struct Read {
    QString to;
    QString subject;
    QString body;
};

Read readBack(const std::string& address) {
    // Strict mode refuses characters that should have been encoded instead of quietly repairing
    // them.
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    EXPECT_TRUE(url.isValid()) << address;
    EXPECT_EQ(url.scheme(), "mailto");
    // An unencoded "#" would start a fragment and cut off the rest of the mail.
    EXPECT_FALSE(url.hasFragment()) << address;
    const QUrlQuery query(url);
    // Exactly subject and body: an unencoded "&" in either text would split off a third item.
    EXPECT_EQ(query.queryItems().size(), 2) << address;
    return {url.path(), query.queryItemValue("subject", QUrl::FullyDecoded),
            query.queryItemValue("body", QUrl::FullyDecoded)};
}

TEST(MailAddressTest, SubjectAndBodyArriveUnchanged) {
    const std::string subject = "Löschung & Support + #1? Привет";
    const SupportMail::Facts facts{
        .deviceId = "00:1A:2B", .version = "2.1", .variant = "magaza", .system = "Ubuntu 24.04 LTS"};
    for (const std::optional<std::string>& intro :
         {std::optional<std::string>(), std::optional<std::string>("Bitte löschen: a=b&c #x ?y +z")}) {
        const std::string body = SupportMail::body(intro, facts);
        const Read read = readBack(SupportMail::address("help@example.org", subject, body));
        EXPECT_EQ(read.to, "help@example.org");
        EXPECT_EQ(read.subject.toStdString(), subject);
        EXPECT_EQ(read.body.toStdString(), body);
        // Three lines without an introduction, four with one, and no empty line at the end.
        EXPECT_EQ(read.body.count('\n'), intro ? 3 : 2);
        EXPECT_FALSE(read.body.endsWith('\n'));
    }
}

} // namespace
} // namespace ondrel::test
