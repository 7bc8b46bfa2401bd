/*
 * Holds the text-message composer's recipients and body and writes a sent message into the Outbox
 * folder. On every edit, numbersIn parses the field's text into m_recipients and isPhoneNumber
 * judges each entry; updateSendButton enables "发送" only when all of them pass. showRecipients
 * pushes a set list back into the field. send() writes a file named from the scheduler's clock and
 * a serial counter, then finish() tells the delegate if it still exists.
 */
#include "platform/vendor/MessageComposeViewController.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"
#include "platform/text/Font.h"
#include "platform/text/TextField.h"
#include "platform/views/SystemColors.h"

#include <QtCore/QRegularExpression>

#include <algorithm>

namespace platform::vendor {

namespace {

// Shared by all composers; resetForTesting restores both.
bool s_canSendText = true;
// Keeps file names apart for sends in the same millisecond; it grows even when a write fails.
int s_serial = 0;

} // namespace

MessageComposeViewController::MessageComposeViewController() = default;
MessageComposeViewController::~MessageComposeViewController() = default;

bool MessageComposeViewController::canSendText() { return s_canSendText; }
void MessageComposeViewController::setCanSendText(bool can) { s_canSendText = can; }
QString MessageComposeViewController::outboxPath() { return platform::Paths::home() + QStringLiteral("/Outbox"); }

void MessageComposeViewController::resetForTesting()
{
    s_canSendText = true;
    s_serial = 0;
}

void MessageComposeViewController::setRecipients(const QStringList &recipients)
{
    m_recipients = numbersIn(recipients.join(u','));
    showRecipients();
}

void MessageComposeViewController::setBody(const QString &body)
{
    m_body = body;
    // Before loadView there is no label; loadView shows the stored body then.
    if (m_bodyLabel)
        m_bodyLabel->setText(m_body);
}

QStringList MessageComposeViewController::numbersIn(const QString &typed)
{
    // \v matches any vertical white space, so line breaks separate entries while spaces stay
    // inside one.
    static const QRegularExpression separators(QStringLiteral("[,，;；\\v]+"));
    QStringList numbers;
    for (const QString &part : typed.split(separators, Qt::SkipEmptyParts)) {
        // Runs of white space inside an entry become single spaces and the ends are trimmed, so "
        // 138  0013 " becomes "138 0013"; an entry made only of spaces is dropped.
        const QString entry = part.simplified();
        if (!entry.isEmpty())
            numbers << entry;
    }
    return numbers;
}

bool MessageComposeViewController::isPhoneNumber(const QString &entry)
{
    int digits = 0;
    bool afterDigit = false;
    // A space or "-" is accepted only right after a digit, so separators are single and cannot
    // lead: "+86 138-0013" passes with 9 digits, while "12 -3" and "-12" fail.
    for (qsizetype i = 0; i < entry.size(); ++i) {
        const QChar c = entry.at(i);
        if (c >= u'0' && c <= u'9') {
            ++digits;
            afterDigit = true;
        } else if ((c == u'+' && i == 0) || ((c == u' ' || c == u'-') && afterDigit)) {
            afterDigit = false;
        } else {
            return false;
        }
    }
    // Ending on a digit rules out a trailing separator, so "12-" and a lone "+" fail; the 3 to 20
    // range counts digits only.
    return afterDigit && digits >= 3 && digits <= 20;
}

bool MessageComposeViewController::hasSendableRecipients() const
{
    return !m_recipients.isEmpty() && std::all_of(m_recipients.cbegin(), m_recipients.cend(), isPhoneNumber);
}

void MessageComposeViewController::showRecipients()
{
    if (m_toField)
        m_toField->setText(m_recipients.join(QStringLiteral(", ")));
    updateSendButton();
}

void MessageComposeViewController::recipientsTyped()
{
    if (m_toField)
        m_recipients = numbersIn(m_toField->text());
    updateSendButton();
}

void MessageComposeViewController::updateSendButton()
{
    if (m_sendButton)
        m_sendButton->setEnabled(hasSendableRecipients());
}

void MessageComposeViewController::send()
{
    // Returns without telling the delegate, like the disabled button.
    if (!hasSendableRecipients())
        return;
    const QString folder = outboxPath();
    const QString path = QStringLiteral("%1/sms-%2-%3.txt")
                             .arg(folder)
                             .arg(qint64(platform::Scheduler::instance().now() * 1000))
                             .arg(++s_serial);
    // A true result from AtomicFile::write is taken as a failed write. The file holds a "To:"
    // line, a blank line, then the body.
    const bool written = !platform::AtomicFile::write(
        path, QStringLiteral("To: %1\n\n%2\n").arg(m_recipients.join(QStringLiteral(", ")), m_body).toUtf8());
    // Only a successful write replaces the last written file.
    if (written)
        m_lastFile = path;
    finish(written ? MessageComposeResult::Sent : MessageComposeResult::Failed);
}

void MessageComposeViewController::cancel()
{
    finish(MessageComposeResult::Cancelled);
}

void MessageComposeViewController::finish(MessageComposeResult result)
{
    if (m_delegate)
        m_delegate->messageComposeViewControllerDidFinish(*this, result);
}

void MessageComposeViewController::loadView()
{
    ui::ViewController::loadView();
    ui::View *root = view();
    // A background already given to the view is kept; white is only the fallback.
    if (!root->backgroundColor().isValid())
        root->setBackgroundColor(Qt::white);
    const qreal width = root->width();
    auto *bar = new ui::View(QRectF(0, 0, width, 64));
    bar->setBackgroundColor(ui::systemColor::barBackground());
    root->addSubview(bar);
    auto *cancelButton = new ui::Button(QRectF(4, 20, 60, 44));
    cancelButton->setTitle(QStringLiteral("取消"));
    cancelButton->setTitleColor(ui::systemColor::blue());
    cancelButton->onTouchUpInside = [this] { cancel(); };
    bar->addSubview(cancelButton);
    auto *title = new ui::Label(QRectF(70, 20, width - 140, 44));
    title->setText(QStringLiteral("新信息"));
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setFont(ui::Font::systemFont(17, QFont::DemiBold));
    bar->addSubview(title);
    auto *toLabel = new ui::Label(QRectF(12, 72, 64, 22));
    toLabel->setFont(ui::Font::systemFont(15));
    toLabel->setText(QStringLiteral("收件人："));
    root->addSubview(toLabel);
    m_toField = new ui::TextField(QRectF(76, 68, width - 88, 30));
    m_toField->setFont(ui::Font::systemFont(15));
    m_toField->addAction(ui::ControlEvent::EditingChanged, [this] { recipientsTyped(); });
    root->addSubview(m_toField);
    m_bodyLabel = new ui::Label(QRectF(12, 102, width - 80, 180));
    m_bodyLabel->setNumberOfLines(8);
    m_bodyLabel->setFont(ui::Font::systemFont(15));
    m_bodyLabel->setText(m_body);
    root->addSubview(m_bodyLabel);
    m_sendButton = new ui::Button(QRectF(width - 64, 102, 56, 32));
    m_sendButton->setTitle(QStringLiteral("发送"));
    m_sendButton->setTitleColor(ui::systemColor::blue());
    m_sendButton->setTitleColor(ui::systemColor::gray(), ui::ControlStateDisabled);
    m_sendButton->onTouchUpInside = [this] { send(); };
    root->addSubview(m_sendButton);
    // Runs last because it needs both the field and the send button; it fills the field with
    // recipients set before the view existed.
    showRecipients();
}

} // namespace platform::vendor
