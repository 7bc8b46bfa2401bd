#pragma once

#include "platform/navigation/ViewController.h"
#include "platform/runtime/WeakSlot.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>

namespace ui {
class Button;
class Label;
class TextField;
} // namespace ui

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
// the app home: "发送" writes the message as a text file there, its recipients on the "To:" line
// (a write that fails reports Failed); "取消" reports Cancelled. The person types the numbers into
// the "收件人：" field (prefilled with setRecipients); "发送" stays disabled, and send() does
// nothing, until there is at least one and every one is a phone number.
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

    // Both show on the composer whenever they are set, before or after its view is made. The
    // recipients are read as typed ones are (numbersIn).
    void setRecipients(const QStringList &recipients);
    QStringList recipients() const { return m_recipients; }
    void setBody(const QString &body);
    QString body() const { return m_body; }

    void send();
    void cancel();
    QString lastWrittenFile() const { return m_lastFile; }

    // The entries of a typed recipient list: separated by commas (either width), semicolons or
    // line breaks; spaces only group a number's digits ("138 0013 8000" is one number). Empty
    // entries are dropped; an entry is kept as typed (its white space made single spaces) even
    // when it is no number.
    static QStringList numbersIn(const QString &typed);
    // Digits with an optional leading "+", single spaces or "-" allowed between digits, 3 to 20
    // digits in all.
    static bool isPhoneNumber(const QString &entry);
    // Whether "发送" sends: at least one recipient, every one a number.
    bool hasSendableRecipients() const;

    void loadView() override;

private:
    void finish(MessageComposeResult result);
    void showRecipients();
    void recipientsTyped();
    void updateSendButton();

    platform::WeakSlot<MessageComposeViewControllerDelegate> m_delegate;
    QStringList m_recipients;
    QString m_body;
    QString m_lastFile;
    QPointer<ui::TextField> m_toField;
    QPointer<ui::Label> m_bodyLabel;
    QPointer<ui::Button> m_sendButton;
};

} // namespace platform::vendor
