#include "platform/vendor/MessageComposeViewController.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"
#include "platform/text/Font.h"
#include "platform/views/SystemColors.h"


namespace platform::vendor {

namespace {

bool s_canSendText = true;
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
    m_recipients = recipients;
    showFields();
}

void MessageComposeViewController::setBody(const QString &body)
{
    m_body = body;
    showFields();
}

void MessageComposeViewController::showFields()
{
    if (m_toLabel)
        m_toLabel->setText(QStringLiteral("收件人：") + m_recipients.join(QStringLiteral(", ")));
    if (m_bodyLabel)
        m_bodyLabel->setText(m_body);
}

void MessageComposeViewController::send()
{
    const QString folder = outboxPath();
    const QString path = QStringLiteral("%1/sms-%2-%3.txt")
                             .arg(folder)
                             .arg(qint64(platform::Scheduler::instance().now() * 1000))
                             .arg(++s_serial);
    const bool written = !platform::AtomicFile::write(
        path, QStringLiteral("To: %1\n\n%2\n").arg(m_recipients.join(QStringLiteral(", ")), m_body).toUtf8());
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
    m_toLabel = new ui::Label(QRectF(12, 72, width - 24, 22));
    m_toLabel->setFont(ui::Font::systemFont(15));
    root->addSubview(m_toLabel);
    m_bodyLabel = new ui::Label(QRectF(12, 102, width - 80, 180));
    m_bodyLabel->setNumberOfLines(8);
    m_bodyLabel->setFont(ui::Font::systemFont(15));
    root->addSubview(m_bodyLabel);
    showFields();
    auto *sendButton = new ui::Button(QRectF(width - 64, 102, 56, 32));
    sendButton->setTitle(QStringLiteral("发送"));
    sendButton->setTitleColor(ui::systemColor::blue());
    sendButton->onTouchUpInside = [this] { send(); };
    root->addSubview(sendButton);
}

} // namespace platform::vendor
