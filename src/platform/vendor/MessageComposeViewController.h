#pragma once

#include "platform/navigation/ViewController.h"
#include "platform/runtime/WeakSlot.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>

namespace ui {
class Label;
}

namespace platform::vendor {

class MessageComposeViewController;

enum class MessageComposeResult { Cancelled = 0, Sent = 1, Failed = 2 };

// Told how the composer ended; the composer stays until the delegate dismisses it.
class MessageComposeViewControllerDelegate : public platform::WeakAnchor {
public:
    virtual ~MessageComposeViewControllerDelegate() = default;
    virtual void messageComposeViewControllerDidFinish(MessageComposeViewController &controller,
                                                       MessageComposeResult result) = 0;
};

// The system's text-message composer. The phone's messages are played by the Outbox folder of
// the app home: "发送" writes the message as a text file there (a write that fails reports
// Failed); "取消" reports Cancelled.
class MessageComposeViewController : public ui::ViewController {
    Q_OBJECT
public:
    MessageComposeViewController();
    ~MessageComposeViewController() override;

    // Whether the device can send text messages (settable for tests; true by default).
    static bool canSendText();
    static void setCanSendText(bool can);
    static QString outboxPath();
    static void resetForTesting();

    MessageComposeViewControllerDelegate *messageComposeDelegate() const { return m_delegate.get(); }
    void setMessageComposeDelegate(MessageComposeViewControllerDelegate *delegate) { m_delegate = delegate; }

    // Both show on the composer whenever they are set, before or after its view is made.
    void setRecipients(const QStringList &recipients);
    QStringList recipients() const { return m_recipients; }
    void setBody(const QString &body);
    QString body() const { return m_body; }

    void send();
    void cancel();
    QString lastWrittenFile() const { return m_lastFile; }

    void loadView() override;

private:
    void finish(MessageComposeResult result);
    void showFields();

    platform::WeakSlot<MessageComposeViewControllerDelegate> m_delegate;
    QStringList m_recipients;
    QString m_body;
    QString m_lastFile;
    QPointer<ui::Label> m_toLabel;
    QPointer<ui::Label> m_bodyLabel;
};

} // namespace platform::vendor
