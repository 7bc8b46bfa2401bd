/*
 * Shows a centred alert box over a dimmed full-window view in the key window's "alert" overlay.
 * Titles are gathered in the constructor and by addButtonWithTitle, but the buttons are only made
 * by build() inside show(). show() then lays out, records the alert in the file-wide list and
 * fades it in. present() ties ownership to success: a shown alert is released to delete itself
 * after dismissal, and one that fails to show is destroyed. Dismissal unregisters the alert, calls
 * the callback and then the delegate, fades out and deletes it.
 */
#include "platform/overlays/AlertView.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/input/TestInput.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/text/Font.h"
#include "platform/text/TextField.h"
#include "platform/views/Animation.h"
#include "platform/views/SystemColors.h"

namespace ui {

namespace {

// Alerts between show() and dismissal or destruction, oldest first; entries turn null when an
// alert is deleted.
QList<QPointer<AlertView>> &alerts()
{
    static QList<QPointer<AlertView>> list;
    return list;
}

// The box is 270 wide; text and field use 270 − 32 = 238 of it, with 16 on each side.
constexpr qreal BoxWidth = 270;
constexpr qreal ButtonHeight = 44;

} // namespace

AlertView::AlertView(const QString &title, const QString &message, const QString &cancelButtonTitle,
                     const QStringList &otherButtonTitles, Callback callbackFunction)
    : callback(std::move(callbackFunction)), m_title(title), m_message(message)
{
    // Cancel, when present, is index 0. For example "Cancel" with ["OK"] gives [Cancel, OK].
    if (!cancelButtonTitle.isEmpty()) {
        m_cancelIndex = 0;
        m_buttonTitles.append(cancelButtonTitle);
    }
    m_buttonTitles.append(otherButtonTitles);
    setBackgroundColor(ui::systemColor::dimming());
    m_box = new View();
    m_box->setBackgroundColor(QColor(0xf8, 0xf8, 0xf8));
    m_box->setCornerRadius(12);
    m_box->setClipsToBounds(true);
    addSubview(m_box);
    m_titleLabel = new Label();
    m_titleLabel->setFont(Font::boldSystemFont(17));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setText(title);
    m_box->addSubview(m_titleLabel);
    m_messageLabel = new Label();
    m_messageLabel->setFont(Font::systemFont(13));
    m_messageLabel->setTextAlignment(TextAlignment::Center);
    m_messageLabel->setNumberOfLines(0);
    m_messageLabel->setText(message);
    m_box->addSubview(m_messageLabel);
}

AlertView::~AlertView()
{
    alerts().removeAll(this);
}

// Only show() turns titles into buttons, so a title added after show() gets an index but no
// button.
int AlertView::addButtonWithTitle(const QString &title)
{
    m_buttonTitles.append(title);
    return int(m_buttonTitles.size()) - 1;
}

// A second PlainTextInput call keeps the existing field, and going back to Default deletes it.
void AlertView::setAlertViewStyle(Style style)
{
    m_style = style;
    if (style == Style::PlainTextInput && !m_textField) {
        m_textField = new TextField();
        m_textField->setFont(Font::systemFont(13));
        m_textField->setBackgroundColor(Qt::white);
        m_textField->setBorderWidth(0.5);
        m_textField->setBorderColor(QColor(0xc8, 0xc8, 0xcc));
        m_textField->setCornerRadius(4);
        m_box->addSubview(m_textField);
    } else if (style == Style::Default && m_textField) {
        delete m_textField;
        m_textField = nullptr;
    }
}

TextField *AlertView::textFieldAtIndex(int index) const
{
    return index == 0 ? m_textField : nullptr;
}

Button *AlertView::buttonAtIndex(int index) const
{
    return m_buttons.value(index);
}

// Deletes any buttons from an earlier build, so calling show() again does not add duplicate
// buttons.
void AlertView::build()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < m_buttonTitles.size(); ++i) {
        auto *button = new Button();
        button->setTitle(m_buttonTitles.at(i));
        button->setTitleColor(ui::systemColor::blue());
        button->setFont(i == m_cancelIndex ? Font::boldSystemFont(17) : Font::systemFont(17));
        button->setBackgroundImage(Image::fromColor(ui::systemColor::highlightedFill()), ControlStateHighlighted);
        button->onTouchUpInside = platform::guard(this, [this, i] { dismissWithClickedButtonIndex(i, true); });
        m_box->addSubview(button);
        m_buttons.append(button);
    }
}

bool AlertView::show()
{
    Window *window = Window::keyWindow();
    if (!window) {
        platform::Log::line(QStringLiteral("Alert \"%1\" not shown: no window").arg(m_title));
        return false;
    }
    // Built before layout so layoutSubviews sizes the box around the buttons.
    build();
    View *layer = window->overlay(QStringLiteral("alert"));
    setFrame(layer->bounds());
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    layer->addSubview(this);
    layoutSubviews();
    m_visible = true;
    alerts().append(this);
    setAlpha(0);
    animate(0.2, [this] { setAlpha(1); });
    return true;
}

// On failure the alert is not released, so the unique_ptr deletes it on return; a null alert also
// gives nullptr.
AlertView *AlertView::present(std::unique_ptr<AlertView> alert)
{
    if (!alert || !alert->show())
        return nullptr;
    return alert.release();
}

AlertView *AlertView::present(const QString &title, const QString &message, const QString &cancelButtonTitle,
                              const QStringList &otherButtonTitles, Callback callback,
                              const std::function<void(AlertView &)> &configure)
{
    // configure runs before present(), so a style set there creates the text field before build
    // and layout.
    auto alert = std::make_unique<AlertView>(title, message, cancelButtonTitle, otherButtonTitles, std::move(callback));
    if (configure)
        configure(*alert);
    return present(std::move(alert));
}

// Example: a 20-high title and a 32-high message give y = 20 + 20 + 4 + 32 + 20 = 96. Two buttons
// then sit side by side at y 96.5, each 134.75 wide, at x 0 and 135.25. The box ends 140.5 high
// and is centred in the view.
void AlertView::layoutSubviews()
{
    const qreal inner = BoxWidth - 32;
    qreal y = 20;
    const QSizeF titleSize = m_title.isEmpty() ? QSizeF() : m_titleLabel->sizeThatFits(QSizeF(inner, 0));
    m_titleLabel->setFrame(QRectF(16, y, inner, titleSize.height()));
    y += titleSize.height();
    if (!m_message.isEmpty()) {
        y += m_title.isEmpty() ? 0 : 4;
        const QSizeF messageSize = m_messageLabel->sizeThatFits(QSizeF(inner, 0));
        m_messageLabel->setFrame(QRectF(16, y, inner, messageSize.height()));
        y += messageSize.height();
    }
    if (m_textField) {
        y += 12;
        m_textField->setFrame(QRectF(16, y, inner, 28));
        y += 28;
    }
    y += 20;
    // Any two buttons sit side by side, button 0 on the left. That is the cancel button when there
    // is one; otherwise it is the first other button.
    const bool sideBySide = m_buttons.size() == 2;
    if (sideBySide) {
        // Cancel on the left, like the platform's two-button alerts.
        m_buttons.at(0)->setFrame(QRectF(0, y + 0.5, BoxWidth / 2 - 0.25, ButtonHeight));
        m_buttons.at(1)->setFrame(QRectF(BoxWidth / 2 + 0.25, y + 0.5, BoxWidth / 2 - 0.25, ButtonHeight));
        y += ButtonHeight + 0.5;
    } else {
        // Stacked: the other buttons first, the cancel button last.
        QList<Button *> order;
        for (int i = 0; i < m_buttons.size(); ++i) {
            if (i != m_cancelIndex)
                order.append(m_buttons.at(i));
        }
        if (m_cancelIndex >= 0 && m_cancelIndex < m_buttons.size())
            order.append(m_buttons.at(m_cancelIndex));
        for (Button *button : order) {
            button->setFrame(QRectF(0, y + 0.5, BoxWidth, ButtonHeight));
            y += ButtonHeight + 0.5;
        }
    }
    // The darker box colour shows through the 0.5 gaps between the lighter buttons as separator
    // lines.
    m_box->setBackgroundColor(m_buttons.isEmpty() ? QColor(0xf8, 0xf8, 0xf8) : QColor(0xdb, 0xdb, 0xdf));
    for (Button *button : m_buttons)
        button->setBackgroundColor(QColor(0xf8, 0xf8, 0xf8));
    m_box->setFrame(QRectF((width() - BoxWidth) / 2, (height() - y) / 2, BoxWidth, y));
}

void AlertView::dismissWithClickedButtonIndex(int index, bool animated)
{
    if (!m_visible)
        return;
    m_visible = false;
    alerts().removeAll(this);
    QPointer<AlertView> self(this);
    // A copy keeps the function alive even if the callback replaces `callback` or deletes the
    // alert while it runs.
    Callback done = callback;
    auto finish = [self] {
        if (self) {
            self->removeFromSuperview();
            delete self.data();
        }
    };
    if (done)
        done(index);
    if (self && m_delegate)
        m_delegate->alertViewClickedButtonAtIndex(*this, index);
    // If the callback or delegate deleted the alert, this posts finish, and finish then does
    // nothing.
    if (animated && self)
        animate(0.2, [self] { if (self) self->setAlpha(0); }, [finish](bool) { finish(); });
    else
        platform::Scheduler::instance().post(finish);
}

QList<AlertView *> AlertView::visibleAlerts()
{
    QList<AlertView *> list;
    for (const QPointer<AlertView> &alert : alerts()) {
        if (alert && alert->m_visible)
            list.append(alert.data());
    }
    return list;
}

bool AlertView::tapButton(int index)
{
    const QList<AlertView *> list = visibleAlerts();
    if (list.isEmpty())
        return false;
    Button *button = list.last()->buttonAtIndex(index);
    if (!button)
        return false;
    test::tap(button);
    return true;
}

bool AlertView::tapButton(const QString &title)
{
    const QList<AlertView *> list = visibleAlerts();
    if (list.isEmpty())
        return false;
    // First matching title wins; -1 when the title is absent.
    const int index = int(list.last()->m_buttonTitles.indexOf(title));
    return index >= 0 && tapButton(index);
}

} // namespace ui
