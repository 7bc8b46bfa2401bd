#pragma once

#include "platform/navigation/ViewController.h"
#include "platform/runtime/WeakSlot.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

namespace ui {
class Button;
class TextField;
} // namespace ui

namespace platform::vendor {

class MailComposeViewController;

enum class MailComposeResult { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };

// Told how the composer ended; the composer stays until the delegate dismisses it.
class MailComposeViewControllerDelegate : public platform::WeakAnchor {
public:
    virtual ~MailComposeViewControllerDelegate() = default;
    virtual void mailComposeControllerDidFinish(MailComposeViewController &controller, MailComposeResult result,
                                                const QString &error) = 0;
};

// The system's mail composer. The mail app is played by folders in the app home: "发送" writes
// the mail as an RFC 5322 message (with its attachments) into Outbox, "存草稿" into Drafts, and
// a write that fails reports Failed; "取消" reports Cancelled and writes nothing. The person types
// the recipients into the "收件人：" field (prefilled with setToRecipients); "发送" stays disabled,
// and send() does nothing, until there is at least one and every one is a mail address. A draft
// needs none.
class MailComposeViewController : public ui::ViewController {
    Q_OBJECT
public:
    struct Attachment {
        QByteArray data;
        QString mimeType;
        QString fileName;
    };

    MailComposeViewController();
    ~MailComposeViewController() override;

    // Whether a mail account is set up (settable for tests; true by default).
    static bool canSendMail();
    static void setCanSendMail(bool can);
    static QString outboxPath();
    static QString draftsPath();
    static void resetForTesting();

    MailComposeViewControllerDelegate *mailComposeDelegate() const { return m_delegate.get(); }
    void setMailComposeDelegate(MailComposeViewControllerDelegate *delegate) { m_delegate = delegate; }

    void setSubject(const QString &subject) { m_subject = subject; }
    QString subject() const { return m_subject; }
    // The entries are read as typed ones are (addressesIn), and shown in the field.
    void setToRecipients(const QStringList &to);
    QStringList toRecipients() const { return m_to; }
    void setCcRecipients(const QStringList &cc) { m_cc = cc; }
    void setBccRecipients(const QStringList &bcc) { m_bcc = bcc; }
    void setMessageBody(const QString &body, bool isHTML);
    QString messageBody() const { return m_body; }
    bool isBodyHTML() const { return m_isHTML; }
    void addAttachmentData(const QByteArray &data, const QString &mimeType, const QString &fileName);
    QList<Attachment> attachments() const { return m_attachments; }

    // The message as the outbox keeps it.
    QByteArray rfc5322Message() const;

    // The entries of a typed recipient list: separated by commas (either width), semicolons or
    // white space, empty ones dropped. An entry is kept as typed even when it is no address.
    static QStringList addressesIn(const QString &typed);
    // A plain local@domain address: one "@", something before it, a dotted domain after it, and
    // no white space, control characters or characters that mean something in a header.
    static bool isMailAddress(const QString &entry);
    // Whether "发送" sends: at least one recipient, every one an address.
    bool hasSendableRecipients() const;

    // The composer's buttons.
    void send();
    void save();
    void cancel();
    // The file the last send or save wrote (empty when none).
    QString lastWrittenFile() const { return m_lastFile; }

    void loadView() override;

private:
    void finish(MailComposeResult result, const QString &error = QString());
    bool write(const QString &folder);
    void recipientsTyped();
    void updateSendButton();

    platform::WeakSlot<MailComposeViewControllerDelegate> m_delegate;
    QString m_subject;
    QStringList m_to;
    QStringList m_cc;
    QStringList m_bcc;
    QString m_body;
    bool m_isHTML { false };
    QList<Attachment> m_attachments;
    QString m_lastFile;
    QPointer<ui::TextField> m_toField;
    QPointer<ui::Button> m_sendButton;
};

} // namespace platform::vendor
