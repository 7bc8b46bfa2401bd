/*
 * Builds and stores mail for the composer. Local helpers encode header text, fold base64 into
 * lines and clean file names, and rfc5322Message puts the headers, body and attachments together
 * into one message. send() and save() both go through write(), which names a file from the
 * scheduler's clock and a serial counter and stores the message in Outbox or Drafts. finish() then
 * logs any error and tells the delegate if it still exists. m_to is parsed again from the field on
 * every edit, and updateSendButton enables "发送" only while hasSendableRecipients holds.
 */
#include "platform/vendor/MailComposeViewController.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"
#include "platform/text/Font.h"
#include "platform/text/TextField.h"
#include "platform/views/SystemColors.h"

#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>

#include <algorithm>

namespace platform::vendor {

namespace {

// Shared by every composer in the process; resetForTesting puts both back to their start values.
bool s_canSendMail = true;
// Counts written files across all composers, so two writes in the same millisecond still get
// different names; it grows even when a write fails.
int s_serial = 0;

const QColor kRowText { 0x33, 0x33, 0x33 };

// An RFC 2047 encoded word for header text that is not plain ASCII.
QByteArray headerText(const QString &text)
{
    // Tab counts as plain text; any other character below 32, or above 126 (DEL included), turns
    // the whole value into an encoded word.
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() > 126 || (c.unicode() < 32 && c != QLatin1Char('\t'))) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return text.toLatin1();
    // The whole text is encoded at once, e.g. "é" becomes "=?UTF-8?B?w6k=?=".
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

// Header values never carry a line break of their own.
QString oneLine(const QString &text)
{
    QString line = text;
    // Each run of CR and LF becomes one space, e.g. "a\r\n\r\nb" gives "a b", so a value cannot
    // open a new header line.
    line.replace(QRegularExpression(QStringLiteral("[\\r\\n]+")), QStringLiteral(" "));
    return line;
}

QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    // Folds at 76 characters with CRLF after every line: 100 bytes give 136 characters, written as
    // a line of 76 and one of 60; empty data gives nothing.
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + "\r\n";
    return out;
}

// Only a plain file name goes into the headers.
QString safeFileName(const QString &name)
{
    QString safe = oneLine(name);
    // A quote would end the quoted name parameter and slashes would name a directory, e.g.
    // "a/b\"c.txt" becomes "a_bc.txt"; a name left empty falls back to "attachment".
    safe.remove(QLatin1Char('"'));
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    safe.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return safe.isEmpty() ? QStringLiteral("attachment") : safe;
}

} // namespace

MailComposeViewController::MailComposeViewController() = default;
MailComposeViewController::~MailComposeViewController() = default;

bool MailComposeViewController::canSendMail() { return s_canSendMail; }
void MailComposeViewController::setCanSendMail(bool can) { s_canSendMail = can; }
QString MailComposeViewController::outboxPath() { return platform::Paths::home() + QStringLiteral("/Outbox"); }
QString MailComposeViewController::draftsPath() { return platform::Paths::home() + QStringLiteral("/Drafts"); }

void MailComposeViewController::resetForTesting()
{
    s_canSendMail = true;
    s_serial = 0;
}

void MailComposeViewController::setToRecipients(const QStringList &to)
{
    m_to = addressesIn(to.join(u','));
    if (m_toField)
        m_toField->setText(m_to.join(QStringLiteral(", ")));
    updateSendButton();
}

QStringList MailComposeViewController::addressesIn(const QString &typed)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,，;；]+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    return typed.split(separators, Qt::SkipEmptyParts);
}

bool MailComposeViewController::isMailAddress(const QString &entry)
{
    const qsizetype at = entry.indexOf(u'@');
    // Fails when there is no "@" (indexOf gives -1), when it is the first character, or when a
    // second one follows it.
    if (at <= 0 || entry.indexOf(u'@', at + 1) >= 0)
        return false;
    for (const QChar c : entry) {
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || QStringView(u"\"(),:;<>[\\]").contains(c))
            return false;
    }
    const QStringView domain = QStringView(entry).mid(at + 1);
    return domain.contains(u'.') && !domain.startsWith(u'.') && !domain.endsWith(u'.') && !domain.contains(u"..");
}

bool MailComposeViewController::hasSendableRecipients() const
{
    // An empty list fails here, so a send never goes out without a recipient.
    return !m_to.isEmpty() && std::all_of(m_to.cbegin(), m_to.cend(), isMailAddress);
}

void MailComposeViewController::setMessageBody(const QString &body, bool isHTML)
{
    m_body = body;
    m_isHTML = isHTML;
}

void MailComposeViewController::addAttachmentData(const QByteArray &data, const QString &mimeType,
                                                  const QString &fileName)
{
    m_attachments.append({ data, mimeType, fileName });
}

QByteArray MailComposeViewController::rfc5322Message() const
{
    // Base64 lines never contain "_" or "-", so the body cannot be mistaken for a boundary line;
    // with the fresh Message-ID below, two calls give different bytes.
    const QString boundary = QStringLiteral("=_brimvale_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QDateTime date = platform::Scheduler::instance().currentDateTime();
    QByteArray out;
    const auto header = [&out](const char *name, const QByteArray &value) { out += name + QByteArray(": ") + value + "\r\n"; };
    const auto addresses = [](const QStringList &list) {
        QStringList lines;
        for (const QString &address : list)
            lines << oneLine(address);
        return lines.join(QStringLiteral(", ")).toUtf8();
    };
    // The C locale keeps day and month names in English whatever the system language; the zone is
    // written as +0000.
    header("Date", QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1() + " +0000");
    header("From", "me@localhost");
    if (!m_to.isEmpty())
        header("To", addresses(m_to));
    if (!m_cc.isEmpty())
        header("Cc", addresses(m_cc));
    if (!m_bcc.isEmpty())
        header("Bcc", addresses(m_bcc));
    // Line breaks are folded before encoding, so an encoded subject stays on one line.
    header("Subject", headerText(oneLine(m_subject)));
    header("Message-ID", "<" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@localhost>");
    header("MIME-Version", "1.0");
    // The body is always sent as base64, so any UTF-8 text or HTML passes through unchanged, with
    // or without attachments.
    const QByteArray bodyType = m_isHTML ? "text/html; charset=UTF-8" : "text/plain; charset=UTF-8";
    if (m_attachments.isEmpty()) {
        header("Content-Type", bodyType);
        header("Content-Transfer-Encoding", "base64");
        out += "\r\n" + base64Lines(m_body.toUtf8());
        return out;
    }
    // With attachments, the body becomes the first part and each attachment one more part, all
    // separated by the boundary line.
    header("Content-Type", "multipart/mixed; boundary=\"" + boundary.toLatin1() + "\"");
    out += "\r\n";
    out += "--" + boundary.toLatin1() + "\r\n";
    out += "Content-Type: " + bodyType + "\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    out += base64Lines(m_body.toUtf8());
    for (const Attachment &attachment : m_attachments) {
        const QString name = safeFileName(attachment.fileName);
        // An empty MIME type falls back to application/octet-stream.
        const QByteArray type = attachment.mimeType.isEmpty() ? QByteArray("application/octet-stream")
                                                              : oneLine(attachment.mimeType).toLatin1();
        out += "--" + boundary.toLatin1() + "\r\n";
        out += "Content-Type: " + type + "; name=\"" + headerText(name) + "\"\r\n";
        out += "Content-Disposition: attachment; filename=\"" + headerText(name) + "\"\r\n";
        out += "Content-Transfer-Encoding: base64\r\n\r\n";
        out += base64Lines(attachment.data);
    }
    // The closing delimiter ends with "--", which marks the last part.
    out += "--" + boundary.toLatin1() + "--\r\n";
    return out;
}

bool MailComposeViewController::write(const QString &folder)
{
    // Names the file mail-<milliseconds>-<serial>.eml from the scheduler's clock and the shared
    // serial.
    const QString path = QStringLiteral("%1/mail-%2-%3.eml")
                             .arg(folder)
                             .arg(qint64(platform::Scheduler::instance().now() * 1000))
                             .arg(++s_serial);
    // A true result from AtomicFile::write is taken as a failed write, as in the message composer;
    // the last written file then stays as it was.
    if (platform::AtomicFile::write(path, rfc5322Message()))
        return false;
    m_lastFile = path;
    return true;
}

void MailComposeViewController::send()
{
    // Without sendable recipients nothing is written and the delegate hears nothing, matching the
    // disabled button.
    if (!hasSendableRecipients())
        return;
    if (write(outboxPath()))
        finish(MailComposeResult::Sent);
    else
        finish(MailComposeResult::Failed, QStringLiteral("邮件无法写入发件箱"));
}

void MailComposeViewController::save()
{
    // A draft is written without any recipient check.
    if (write(draftsPath()))
        finish(MailComposeResult::Saved);
    else
        finish(MailComposeResult::Failed, QStringLiteral("邮件无法写入草稿箱"));
}

void MailComposeViewController::cancel()
{
    finish(MailComposeResult::Cancelled);
}

void MailComposeViewController::finish(MailComposeResult result, const QString &error)
{
    // Only failures carry an error text, so only they reach the log.
    if (!error.isEmpty())
        platform::Log::line(error);
    // The weak slot is empty once the delegate is gone, and the result is then dropped.
    if (m_delegate)
        m_delegate->mailComposeControllerDidFinish(*this, result, error);
}

void MailComposeViewController::recipientsTyped()
{
    // Parsed again on every edit, so m_to follows the field once the view exists.
    if (m_toField)
        m_to = addressesIn(m_toField->text());
    updateSendButton();
}

void MailComposeViewController::updateSendButton()
{
    // Before loadView there is no button, so only the stored recipients change.
    if (m_sendButton)
        m_sendButton->setEnabled(hasSendableRecipients());
}

void MailComposeViewController::loadView()
{
    ui::ViewController::loadView();
    ui::View *root = view();
    root->setBackgroundColor(Qt::white);
    const qreal width = root->width();

    auto *bar = new ui::View(QRectF(0, 0, width, 64));
    bar->setBackgroundColor(ui::systemColor::barBackground());
    root->addSubview(bar);
    const auto barButton = [&](const QRectF &frame, const QString &title, std::function<void()> action) {
        auto *button = new ui::Button(frame);
        button->setTitle(title);
        button->setTitleColor(ui::systemColor::blue());
        button->setTitleColor(ui::systemColor::gray(), ui::ControlStateDisabled);
        button->setFont(ui::Font::systemFont(16));
        button->onTouchUpInside = std::move(action);
        bar->addSubview(button);
        return button;
    };
    // Cancel sits on the left, save and send on the right; only the send button is kept, for
    // updateSendButton.
    barButton(QRectF(4, 20, 60, 44), QStringLiteral("取消"), [this] { cancel(); });
    barButton(QRectF(width - 128, 20, 64, 44), QStringLiteral("存草稿"), [this] { save(); });
    m_sendButton = barButton(QRectF(width - 64, 20, 60, 44), QStringLiteral("发送"), [this] { send(); });
    auto *title = new ui::Label(QRectF(70, 20, width - 200, 44));
    // The title is read once here; a subject set after the view is made does not change it.
    title->setText(m_subject.isEmpty() ? QStringLiteral("新邮件") : m_subject);
    title->setFont(ui::Font::systemFont(17, QFont::DemiBold));
    bar->addSubview(title);

    // Rows start below the 64-point bar and stack downwards, each 8 points under the last.
    qreal y = 72;
    // A row's label; the recipients' label is narrow, with their field beside it.
    const auto row = [&](const QString &text, int lines, qreal labelWidth = 0) {
        auto *label = new ui::Label(QRectF(12, y, labelWidth > 0 ? labelWidth : width - 24, 22 * lines));
        label->setFont(ui::Font::systemFont(15));
        label->setTextColor(kRowText);
        label->setNumberOfLines(lines);
        label->setText(text);
        root->addSubview(label);
        // Moves the shared cursor: the recipients' row at 72 with height 22 leaves the next row at
        // 102, and the 8-line body row is 176 high.
        y = label->frame().bottom() + 8;
        return label;
    };
    const QRectF toLabel = row(QStringLiteral("收件人："), 1, 64)->frame();
    // The field starts where the 64-wide label ends and sits 4 points higher, since it is 30 high
    // against the label's 22.
    m_toField = new ui::TextField(QRectF(toLabel.right(), toLabel.top() - 4, width - 12 - toLabel.right(), 30));
    m_toField->setFont(ui::Font::systemFont(15));
    m_toField->setTextColor(kRowText);
    m_toField->setText(m_to.join(QStringLiteral(", ")));
    m_toField->addAction(ui::ControlEvent::EditingChanged, [this] { recipientsTyped(); });
    root->addSubview(m_toField);
    // The field and the button both exist now, so the preset recipients decide the button's first
    // state.
    updateSendButton();
    row(QStringLiteral("主题：") + m_subject, 1);
    QString body = m_body;
    if (m_isHTML) {
        // The preview shows HTML as plain text: tags are stripped, then four entities are decoded,
        // "&amp;" last, so "&amp;lt;" shows as "&lt;" and not "<".
        body.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        body.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    }
    row(body, 8);
    // Each attachment gets a one-line row with its name and byte count.
    for (const Attachment &attachment : m_attachments)
        row(QStringLiteral("附件：%1 (%2 字节)").arg(attachment.fileName).arg(attachment.data.size()), 1);
}

} // namespace platform::vendor
