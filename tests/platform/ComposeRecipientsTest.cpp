/*
 * Tests how the mail and SMS composers split typed recipient text into entries and decide whether
 * sending is allowed. Each case goes through the static splitter and through the composer's
 * setter, so both paths must give the same entries. A field is sendable only when it has at least
 * one entry and every entry is well formed. The send tests check that send() with no such
 * recipient writes no file and reports nothing to the delegate, while save() still writes a draft.
 */
#include "platform/vendor/MailComposeViewController.h"
#include "platform/vendor/MessageComposeViewController.h"
#include "platform/views/View.h"

#include "PlatformTestHome.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace {

using platform::vendor::MailComposeResult;
using platform::vendor::MailComposeViewController;
using platform::vendor::MessageComposeResult;
using platform::vendor::MessageComposeViewController;

// What a recipient field reads from a typed text: its entries, and whether "发送" may send.
struct TypedCase {
    QString typed;
    QStringList entries;
    bool sendable;
};

TEST(ComposeRecipients, MailFieldReadsAddressesAndSendsOnlyWhenEveryOneIsWellFormed)
{
    // Mail entries are separated by ASCII and full-width commas, semicolons, line breaks, spaces
    // and the ideographic space. Blank entries are dropped, and one bad entry makes the whole
    // field unsendable, as in the last case. Splitting on spaces also breaks a quoted local part
    // in two.
    const QList<TypedCase> cases {
        { "friend@example.com", { "friend@example.com" }, true },
        { " a@example.com，b@example.cn; c@mail.example.org ",
          { "a@example.com", "b@example.cn", "c@mail.example.org" }, true },
        { QStringLiteral("a@example.com\u3000b@example.com；"), { "a@example.com", "b@example.com" }, true },
        { "", {}, false },
        { " ,， ; ", {}, false },
        { "friend@example", { "friend@example" }, false },
        { "friend@@example.com", { "friend@@example.com" }, false },
        { "a@b@example.com", { "a@b@example.com" }, false },
        { "@example.com", { "@example.com" }, false },
        { "friend@", { "friend@" }, false },
        { "friend@.example.com", { "friend@.example.com" }, false },
        { "friend@example.com.", { "friend@example.com." }, false },
        { "friend@example..com", { "friend@example..com" }, false },
        { "<friend@example.com>", { "<friend@example.com>" }, false },
        { "\"a b\"@example.com", { "\"a", "b\"@example.com" }, false },
        { QStringLiteral("fri\u0001end@example.com"), { QStringLiteral("fri\u0001end@example.com") }, false },
        { QStringLiteral("fri\u200Bend@example.com"), { QStringLiteral("fri\u200Bend@example.com") }, false },
        // A line break never reaches a header: it separates entries, and "Bcc:" is no address.
        { "a@example.com\r\nBcc: c@example.com", { "a@example.com", "Bcc:", "c@example.com" }, false },
        { "a@example.com, not an address", { "a@example.com", "not", "an", "address" }, false },
    };
    for (const TypedCase &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // addressesIn only splits; whether the entries are valid is judged by
        // hasSendableRecipients.
        const QStringList entries = MailComposeViewController::addressesIn(c.typed);
        EXPECT_EQ(entries, c.entries);
        MailComposeViewController composer;
        // The whole typed text is passed as one raw string, and the composer splits it the same
        // way.
        composer.setToRecipients({ c.typed });
        EXPECT_EQ(composer.toRecipients(), c.entries);
        EXPECT_EQ(composer.hasSendableRecipients(), c.sendable);
    }
}

TEST(ComposeRecipients, SmsFieldReadsNumbersAndSendsOnlyWhenEveryOneIsWellFormed)
{
    // Numbers split on commas, semicolons and line breaks, but not on spaces. Runs of spaces or
    // tabs inside a number shrink to one space, and surrounding ones are trimmed. A valid number
    // has 3 to 20 digits, a "+" only as the first character and directly before a digit, single
    // hyphens only between digits, and ASCII digits only. "13800138000 13900139000" stays one
    // entry of 22 digits, so it is refused.
    const QList<TypedCase> cases {
        { "13800138000", { "13800138000" }, true },
        { "+86 138-0013-8000，10086", { "+86 138-0013-8000", "10086" }, true },
        { "13800138000 13900139000", { "13800138000 13900139000" }, false },
        { " 138  0013\t8000 ;", { "138 0013 8000" }, true },
        { "110", { "110" }, true },
        { "12345678901234567890", { "12345678901234567890" }, true },
        { "", {}, false },
        { "12", { "12" }, false },
        { "123456789012345678901", { "123456789012345678901" }, false },
        { "+", { "+" }, false },
        { "+ 86 138", { "+ 86 138" }, false },
        { "138--0013", { "138--0013" }, false },
        { "-138", { "-138" }, false },
        { "138-", { "138-" }, false },
        { "138abc", { "138abc" }, false },
        { "86+138", { "86+138" }, false },
        { QStringLiteral("１３８００１３８０００"), { QStringLiteral("１３８００１３８０００") }, false },
        { "13800138000\nTo", { "13800138000", "To" }, false },
    };
    for (const TypedCase &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(MessageComposeViewController::numbersIn(c.typed), c.entries);
        MessageComposeViewController composer;
        composer.setRecipients({ c.typed });
        EXPECT_EQ(composer.recipients(), c.entries);
        EXPECT_EQ(composer.hasSendableRecipients(), c.sendable);
    }
}

using ComposerSend = FreshHomeTest;

// Records every result that the mail composer reports, in order.
struct MailRecorder : platform::vendor::MailComposeViewControllerDelegate {
    void mailComposeControllerDidFinish(MailComposeViewController &, MailComposeResult result, const QString &) override
    {
        results << result;
    }
    QList<MailComposeResult> results;
};

// Records every result that the SMS composer reports, in order.
struct SmsRecorder : platform::vendor::MessageComposeViewControllerDelegate {
    void messageComposeViewControllerDidFinish(MessageComposeViewController &, MessageComposeResult result) override
    {
        results << result;
    }
    QList<MessageComposeResult> results;
};

// A program that calls send() itself cannot send to nobody either; a draft needs no recipient.
TEST_F(ComposerSend, SendWithoutAWellFormedRecipientWritesAndReportsNothing)
{
    MailRecorder mailRecorder;
    MailComposeViewController mail;
    mail.setMailComposeDelegate(&mailRecorder);
    mail.setSubject(QStringLiteral("主题"));
    SmsRecorder smsRecorder;
    MessageComposeViewController sms;
    sms.setMessageComposeDelegate(&smsRecorder);
    sms.setBody(QStringLiteral("正文"));
    // Nothing at all, an address whose domain has no dot, and a number of only two digits.
    for (const QString &bad : { QString(), QStringLiteral("friend@example"), QStringLiteral("12") }) {
        SCOPED_TRACE(bad.toStdString());
        mail.setToRecipients(bad.isEmpty() ? QStringList() : QStringList { bad });
        sms.setRecipients(bad.isEmpty() ? QStringList() : QStringList { bad });
        mail.send();
        sms.send();
        EXPECT_TRUE(mailRecorder.results.isEmpty());
        EXPECT_TRUE(smsRecorder.results.isEmpty());
        // The outbox stays empty and neither composer remembers a written file, for each bad
        // input.
        EXPECT_TRUE(QDir(MailComposeViewController::outboxPath()).entryList(QDir::Files).isEmpty());
        EXPECT_TRUE(mail.lastWrittenFile().isEmpty());
        EXPECT_TRUE(sms.lastWrittenFile().isEmpty());
    }

    // A draft needs no recipient, so save() writes one file to drafts and reports Saved.
    mail.save();
    EXPECT_EQ(mailRecorder.results, QList<MailComposeResult> { MailComposeResult::Saved });
    EXPECT_EQ(QDir(MailComposeViewController::draftsPath()).entryList(QDir::Files).size(), 1);

    // Surrounding spaces are trimmed, and the header joins the two addresses with ", " between
    // CRLF line ends.
    mail.setToRecipients({ QStringLiteral(" friend@example.com "), QStringLiteral("other@example.cn") });
    sms.setRecipients({ QStringLiteral("+86 138-0013-8000") });
    mail.send();
    sms.send();
    EXPECT_EQ(mailRecorder.results, (QList<MailComposeResult> { MailComposeResult::Saved, MailComposeResult::Sent }));
    EXPECT_EQ(smsRecorder.results, QList<MessageComposeResult> { MessageComposeResult::Sent });
    QFile mailFile(mail.lastWrittenFile());
    ASSERT_TRUE(mailFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(mailFile.readAll().contains("\r\nTo: friend@example.com, other@example.cn\r\n"));
    QFile smsFile(sms.lastWrittenFile());
    ASSERT_TRUE(smsFile.open(QIODevice::ReadOnly));
    // The SMS file holds a "To:" line, an empty line, then the body, with LF line ends.
    EXPECT_EQ(QString::fromUtf8(smsFile.readAll()), QStringLiteral("To: +86 138-0013-8000\n\n正文\n"));
    EXPECT_EQ(QDir(MailComposeViewController::outboxPath()).entryList(QDir::Files).size(), 2);
}

} // namespace
