/*
 * Implements a one-line text field whose own string m_text is the truth, shown and typed into
 * through a QLineEdit embedded by a QGraphicsProxyWidget. Keystrokes reach onTextEdited, which
 * diffTexts turns into one range replacement against m_text; that replacement, insertText and
 * deleteBackward all go through applyEdit. applyEdit checks the length limit and the hooks before
 * committing. syncEdit then pushes m_text and the look back into the widget, with m_syncing raised
 * so onTextEdited ignores anything arriving meanwhile. Focus changes go through
 * becomeFirstResponder and resignFirstResponder, which tell Keyboard, the hooks and the control
 * actions.
 */
#include "platform/text/TextField.h"

#include "platform/input/Touch.h"
#include "platform/text/Font.h"
#include "platform/text/Keyboard.h"
#include "platform/views/SystemColors.h"

#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsProxyWidget>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QLineEdit>

namespace ui {

void diffTexts(const QString &before, const QString &after, TextRange &range, QString &replacement)
{
    int prefix = 0;
    // The suffix loop below stops at shorter - prefix, so prefix and suffix never overlap: "aa" to
    // "aaa" gives prefix 2, suffix 0, range {2,0}, replacement "a".
    const int shorter = int(std::min(before.size(), after.size()));
    while (prefix < shorter && before.at(prefix) == after.at(prefix))
        ++prefix;
    int suffix = 0;
    while (suffix < shorter - prefix
           && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    // Example: "abcd" to "abXd" gives prefix 2 and suffix 1 ("d"), so range {2,1} and replacement
    // "X".
    range.location = prefix;
    range.length = int(before.size()) - prefix - suffix;
    replacement = after.mid(prefix, after.size() - prefix - suffix);
}

TextField::TextField(const QRectF &frame) : Control(frame)
{
    m_font = Font::systemFont(17);
    m_edit = new QLineEdit();
    m_edit->setFrame(false);
    m_edit->setAttribute(Qt::WA_TranslucentBackground);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    m_proxy = new QGraphicsProxyWidget(this);
    m_proxy->setWidget(m_edit);
    m_proxy->setZValue(-0.5);
    connect(m_edit, &QLineEdit::textEdited, this, &TextField::onTextEdited);
    connect(m_edit, &QLineEdit::returnPressed, this, &TextField::pressReturn);
    syncEdit();
}

TextField::~TextField()
{
    // A field destroyed while focused still tells the keyboard it resigned, though no end-editing
    // hooks run.
    if (m_firstResponder)
        Keyboard::didResignFirstResponder(this);
}

std::optional<QString> TextField::shownText() const
{
    if (m_text.isEmpty())
        return std::nullopt;
    // Secure entry reports one bullet per character instead of the text.
    return m_secure ? QString(m_text.size(), QChar(0x2022)) : m_text;
}

void TextField::syncEdit()
{
    m_syncing = true;
    m_edit->setFont(m_font);
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Text, m_textColor);
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::PlaceholderText, ui::systemColor::placeholderText());
    m_edit->setPalette(palette);
    m_edit->setEchoMode(m_secure ? QLineEdit::Password : QLineEdit::Normal);
    Qt::Alignment alignment = Qt::AlignLeft;
    if (m_alignment == TextAlignment::Center)
        alignment = Qt::AlignHCenter;
    else if (m_alignment == TextAlignment::Right)
        alignment = Qt::AlignRight;
    m_edit->setAlignment(alignment | Qt::AlignVCenter);
    // Only a differing text is written, because QLineEdit::setText resets the cursor and
    // selection.
    if (m_edit->text() != m_text)
        m_edit->setText(m_text);
    m_edit->setEnabled(isEnabled());
    m_syncing = false;
}

void TextField::setText(const QString &text)
{
    // Truncates to the limit without asking any hook; a limit of 0 keeps the whole text.
    m_text = m_maxLength > 0 ? text.left(m_maxLength) : text;
    syncEdit();
    setNeedsDisplay();
}

QString TextField::placeholder() const { return m_edit->placeholderText(); }

void TextField::setPlaceholder(const QString &placeholder)
{
    m_edit->setPlaceholderText(placeholder);
}

void TextField::setFont(const QFont &font)
{
    m_font = Font::normalized(font);
    syncEdit();
}

void TextField::setTextColor(const QColor &color)
{
    m_textColor = color;
    syncEdit();
}

void TextField::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    syncEdit();
}

void TextField::setSecureTextEntry(bool secure)
{
    m_secure = secure;
    syncEdit();
}

void TextField::setBorderStyle(BorderStyle style)
{
    m_borderStyle = style;
    setNeedsDisplay();
}

void TextField::setMaxLength(int length)
{
    // A negative length becomes 0 (no limit); a lowered limit re-truncates the current text
    // through setText.
    m_maxLength = std::max(0, length);
    if (m_maxLength > 0 && m_text.size() > m_maxLength)
        setText(m_text);
}

void TextField::setTextInsets(const EdgeInsets &insets)
{
    m_textInsets = insets;
    setNeedsLayout();
}

bool TextField::applyEdit(TextRange range, const QString &replacement, int cursorAfter)
{
    // Clamps an out-of-range edit: with text "abc", range {5,2} becomes {3,0}.
    range.location = std::clamp(range.location, 0, int(m_text.size()));
    range.length = std::clamp(range.length, 0, int(m_text.size()) - range.location);
    QString next = m_text;
    next.replace(range.location, range.length, replacement);
    // Refused only when the result is over the limit and longer than before, so same-length
    // replacements at the limit still pass.
    const bool tooLong = m_maxLength > 0 && next.size() > m_maxLength && next.size() > m_text.size();
    if (tooLong || (shouldChange && !shouldChange(range, replacement))
        || (m_delegate && !m_delegate->textFieldShouldChange(*this, range, replacement))) {
        // On refusal the widget, which may already show the typed change, is reset to m_text.
        syncEdit();
        return false;
    }
    m_text = next;
    syncEdit();
    // Set after syncEdit, whose setText would otherwise move the cursor to the end.
    m_edit->setCursorPosition(std::clamp(cursorAfter, 0, int(m_text.size())));
    setNeedsDisplay();
    if (didChange)
        didChange();
    if (m_delegate)
        m_delegate->textFieldDidChange(*this);
    sendActions(ControlEvent::EditingChanged);
    return true;
}

void TextField::onTextEdited(const QString &text)
{
    if (m_syncing)
        return;
    const int cursor = m_edit->cursorPosition();
    TextRange range;
    QString replacement;
    diffTexts(m_text, text, range, replacement);
    // The refused edit leaves the cursor after the range it would have replaced, clamped to the
    // current text.
    if (!applyEdit(range, replacement, cursor)) {
        // Refused: the cursor goes back to where the edit started.
        m_edit->setCursorPosition(std::min(int(m_text.size()), range.location + range.length));
    }
}

bool TextField::insertText(const QString &text)
{
    TextRange range { m_edit->cursorPosition(), 0 };
    // With a selection the edit replaces it; otherwise it is a pure insertion at the cursor.
    if (m_edit->hasSelectedText())
        range = { m_edit->selectionStart(), int(m_edit->selectedText().size()) };
    return applyEdit(range, text, range.location + int(text.size()));
}

bool TextField::deleteBackward()
{
    if (m_edit->hasSelectedText()) {
        const TextRange range { m_edit->selectionStart(), int(m_edit->selectedText().size()) };
        return applyEdit(range, QString(), range.location);
    }
    const int cursor = m_edit->cursorPosition();
    // At the start there is nothing to delete, so no hook is asked and false is returned.
    if (cursor == 0)
        return false;
    return applyEdit(TextRange { cursor - 1, 1 }, QString(), cursor - 1);
}

void TextField::pressReturn()
{
    // The return values of both hooks are ignored here.
    if (shouldReturn)
        shouldReturn();
    if (m_delegate)
        m_delegate->textFieldShouldReturn(*this);
}

bool TextField::becomeFirstResponder()
{
    // Repeated calls succeed without asking or telling the hooks again.
    if (m_firstResponder)
        return true;
    if (!canBecomeFirstResponder() || (shouldBeginEditing && !shouldBeginEditing())
        || (m_delegate && !m_delegate->textFieldShouldBeginEditing(*this)))
        return false;
    m_firstResponder = true;
    Keyboard::didBecomeFirstResponder(this);
    // Widget focus is only given while the view is in a scene; the field still counts as first
    // responder otherwise.
    if (scene()) {
        m_proxy->setFocus(Qt::OtherFocusReason);
        m_edit->setFocus(Qt::OtherFocusReason);
    }
    m_edit->setCursorPosition(int(m_text.size()));
    if (didBeginEditing)
        didBeginEditing();
    if (m_delegate)
        m_delegate->textFieldDidBeginEditing(*this);
    sendActions(ControlEvent::EditingDidBegin);
    return true;
}

bool TextField::resignFirstResponder()
{
    // Resigning twice is harmless and sends no second end-editing notification.
    if (!m_firstResponder)
        return true;
    m_firstResponder = false;
    m_edit->clearFocus();
    m_proxy->clearFocus();
    Keyboard::didResignFirstResponder(this);
    if (didEndEditing)
        didEndEditing();
    if (m_delegate)
        m_delegate->textFieldDidEndEditing(*this);
    sendActions(ControlEvent::EditingDidEnd);
    return true;
}

void TextField::layoutSubviews()
{
    m_proxy->setGeometry(insetRect(bounds(), m_textInsets));
}

void TextField::touchesEnded(const Touch &touch)
{
    Control::touchesEnded(touch);
    if (!isEnabled() || !pointInside(touch.locationIn(this)))
        return;
    becomeFirstResponder();
    // The touch is moved into the editor's coordinates by the proxy's offset, set to the inset
    // rectangle in layoutSubviews. This overrides the end-of-text cursor set by
    // becomeFirstResponder.
    const QPointF inEdit = touch.locationIn(this) - m_proxy->pos();
    m_edit->setCursorPosition(m_edit->cursorPositionAt(inEdit.toPoint()));
}

void TextField::didMoveToWindow()
{
    // Leaving the window ends editing.
    if (!window() && m_firstResponder)
        resignFirstResponder();
}

void TextField::draw(QPainter *painter, const QRectF &rect)
{
    if (m_borderStyle == BorderStyle::None)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(QColor(0xcc, 0xcc, 0xcc), 1));
    // RoundedRect is filled white with radius 5; Line is an unfilled square outline.
    painter->setBrush(m_borderStyle == BorderStyle::RoundedRect ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
    const qreal radius = m_borderStyle == BorderStyle::RoundedRect ? 5 : 0;
    // The half-point inset keeps the 1-wide stroke inside the rectangle.
    painter->drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter->restore();
}

} // namespace ui
