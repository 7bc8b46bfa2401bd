#pragma once

#include "platform/runtime/WeakSlot.h"
#include "platform/views/View.h"

#include <QtCore/QStringList>

#include <functional>
#include <memory>

namespace ui {

class Button;
class Label;
class TextField;

class AlertView;

// Told which button dismissed an alert; held weakly by the alert.
class AlertViewDelegate : public platform::WeakAnchor {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView &alertView, int buttonIndex) = 0;
};

// A centred alert over a dimmed screen in the key window's "alert" overlay. Button indexes:
// the cancel button is 0 when there is one, the other buttons follow in order. Tapping a
// button dismisses the alert, then calls the callback with its index.
class AlertView : public View {
    Q_OBJECT
public:
    using Callback = std::function<void(int buttonIndex)>;
    // Default: title, message and buttons; PlainTextInput adds one plain text field under them.
    enum class Style { Default, PlainTextInput };

    AlertView(const QString &title, const QString &message, const QString &cancelButtonTitle,
              const QStringList &otherButtonTitles = {}, Callback callback = {});
    ~AlertView() override;

    QString className() const override { return QStringLiteral("AlertView"); }

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    int cancelButtonIndex() const { return m_cancelIndex; }
    QString buttonTitleAtIndex(int index) const { return m_buttonTitles.value(index); }
    int addButtonWithTitle(const QString &title);
    Style alertViewStyle() const { return m_style; }
    // Set before show().
    void setAlertViewStyle(Style style);
    // The text field of a PlainTextInput alert (index 0), else nullptr. Its text is still there
    // when the callback runs.
    TextField *textFieldAtIndex(int index) const;
    Callback callback;
    // Told after the callback; forgotten when it is destroyed.
    AlertViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(AlertViewDelegate *delegate) { m_delegate = delegate; }

    // Shows in the key window (false without one). The alert deletes itself after dismissal.
    // Callers use present(), which owns the case where showing fails.
    bool show();
    // Shows a new alert: the alert on screen (it deletes itself after dismissal), or nullptr,
    // and the alert deleted, when it cannot be shown (no window). `configure` runs before it
    // shows (a style, a delegate, a field's text).
    static AlertView *present(const QString &title, const QString &message, const QString &cancelButtonTitle,
                              const QStringList &otherButtonTitles = {}, Callback callback = {},
                              const std::function<void(AlertView &)> &configure = {});
    static AlertView *present(std::unique_ptr<AlertView> alert);
    bool isVisible() const { return m_visible; }
    void dismissWithClickedButtonIndex(int index, bool animated = true);
    Button *buttonAtIndex(int index) const;

    // The alerts on screen, oldest first.
    static QList<AlertView *> visibleAlerts();
    // Test helpers: tap the button of the newest alert, by index or by title; false when absent.
    static bool tapButton(int index);
    static bool tapButton(const QString &title);

    void layoutSubviews() override;

private:
    void build();

    platform::WeakSlot<AlertViewDelegate> m_delegate;
    QString m_title;
    QString m_message;
    QStringList m_buttonTitles;
    int m_cancelIndex { -1 };
    bool m_visible { false };
    View *m_box { nullptr };
    Label *m_titleLabel { nullptr };
    Label *m_messageLabel { nullptr };
    QList<Button *> m_buttons;
    Style m_style { Style::Default };
    TextField *m_textField { nullptr };
};

} // namespace ui
