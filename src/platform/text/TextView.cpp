/*
 * Keeps a multi-line text input whose source of truth is m_text, with a QPlainTextEdit inside a
 * graphics proxy serving only as the editor and display. Property setters store their value and
 * call syncEdit, which pushes font, colours, read-only state and text into the widget while
 * m_syncing is set. Typing in the widget reaches onTextChanged, which turns the difference into a
 * range edit for applyEdit. insertText and deleteBackward go through applyEdit as well. applyEdit
 * asks the view's own hooks and then the delegate, and either commits to m_text or restores the
 * widget from it. Focus follows the first-responder calls, which also notify Keyboard.
 */
#include "platform/text/TextView.h"

#include "platform/input/Touch.h"
#include "platform/text/Font.h"
#include "platform/text/Keyboard.h"
#include "platform/views/SystemColors.h"

#include <QtGui/QTextCursor>
#include <QtWidgets/QGraphicsProxyWidget>
#include <QtWidgets/QPlainTextEdit>

namespace ui {

TextView::TextView(const QRectF &frame) : View(frame)
{
    m_font = Font::systemFont(12);
    m_edit = new QPlainTextEdit();
    m_edit->setFrameShape(QFrame::NoFrame);
    // The widget, its viewport and its palette base are all made transparent so the view's own
    // background colour shows behind the text.
    m_edit->setAttribute(Qt::WA_TranslucentBackground);
    m_edit->viewport()->setAutoFillBackground(false);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; }"));
    // With no document margin, m_insets alone sets the gap between the text and the view's edges
    // (see layoutSubviews).
    m_edit->document()->setDocumentMargin(0);
    m_proxy = new QGraphicsProxyWidget(this);
    m_proxy->setWidget(m_edit);
    // A negative z stacks the proxy below sibling items whose z is zero or more.
    m_proxy->setZValue(-0.5);
    connect(m_edit, &QPlainTextEdit::textChanged, this, &TextView::onTextChanged);
    setBackgroundColor(Qt::white);
    syncEdit();
}

TextView::~TextView()
{
    // Keyboard still counts this view as first responder, so it is told to forget the view before
    // destruction completes.
    if (m_firstResponder)
        Keyboard::didResignFirstResponder(this);
}

std::optional<QString> TextView::shownText() const
{
    // An empty text reports as nothing shown rather than as an empty string.
    if (m_text.isEmpty())
        return std::nullopt;
    return m_text;
}

int TextView::cursorPosition() const { return m_edit->textCursor().position(); }

void TextView::setCursorPosition(int position)
{
    QTextCursor cursor = m_edit->textCursor();
    // Positions are clamped to 0 through the text length, so callers may pass out-of-range values.
    cursor.setPosition(std::clamp(position, 0, int(m_text.size())));
    m_edit->setTextCursor(cursor);
}

void TextView::syncEdit()
{
    // Set for the whole sync, so the textChanged signal fired by setPlainText is ignored by
    // onTextChanged instead of being read as a user edit.
    m_syncing = true;
    m_edit->setFont(m_font);
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Text, m_textColor);
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::PlaceholderText, ui::systemColor::placeholderText());
    m_edit->setPalette(palette);
    m_edit->setReadOnly(!m_editable);
    // The document is only reloaded when its text differs from m_text.
    if (m_edit->toPlainText() != m_text)
        m_edit->setPlainText(m_text);
    m_syncing = false;
}

void TextView::setText(const QString &text)
{
    m_text = text;
    syncEdit();
}

QString TextView::placeholder() const { return m_edit->placeholderText(); }
void TextView::setPlaceholder(const QString &placeholder) { m_edit->setPlaceholderText(placeholder); }

void TextView::setFont(const QFont &font)
{
    m_font = Font::normalized(font);
    syncEdit();
}

void TextView::setTextColor(const QColor &color)
{
    m_textColor = color;
    syncEdit();
}

void TextView::setEditable(bool editable)
{
    m_editable = editable;
    // Resigning happens before the widget turns read-only, so delegates hear the end of editing
    // while the view can still edit.
    if (!editable)
        resignFirstResponder();
    syncEdit();
}

void TextView::setTextContainerInset(const EdgeInsets &insets)
{
    m_insets = insets;
    // Only the proxy geometry depends on the insets, so a layout pass is enough.
    setNeedsLayout();
}

bool TextView::applyEdit(TextRange range, const QString &replacement, int cursorAfter)
{
    // Clamps the range into the current text, e.g. with "abc", {5, 2} becomes {3, 0} and {1, 9}
    // becomes {1, 2}.
    range.location = std::clamp(range.location, 0, int(m_text.size()));
    range.length = std::clamp(range.length, 0, int(m_text.size()) - range.location);
    // The view's own hook is asked first and the delegate is not asked once it refuses.
    if ((shouldChange && !shouldChange(range, replacement))
        || (m_delegate && !m_delegate->textViewShouldChange(*this, range, replacement))) {
        // On refusal the widget, which may already show the person's typing, is reset to the
        // unchanged m_text and the cursor is put at the end of the refused range.
        syncEdit();
        setCursorPosition(range.location + range.length);
        return false;
    }
    m_text.replace(range.location, range.length, replacement);
    syncEdit();
    // The cursor is placed after the sync, because reloading the document may move it.
    setCursorPosition(cursorAfter);
    if (didChange)
        didChange();
    if (m_delegate)
        m_delegate->textViewDidChange(*this);
    return true;
}

void TextView::onTextChanged()
{
    if (m_syncing)
        return;
    const QString now = m_edit->toPlainText();
    if (now == m_text)
        return;
    // The widget's cursor is read before applyEdit so it can be restored once the widget is synced
    // again.
    const int cursor = cursorPosition();
    TextRange range;
    QString replacement;
    diffTexts(m_text, now, range, replacement);
    applyEdit(range, replacement, cursor);
}

bool TextView::insertText(const QString &text)
{
    const QTextCursor cursor = m_edit->textCursor();
    // Replaces the selection, or inserts at the cursor when nothing is selected. For example,
    // selection 1..3 with "XY" gives range {1, 2} and a cursor at 3.
    TextRange range { cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart() };
    return applyEdit(range, text, range.location + int(text.size()));
}

bool TextView::deleteBackward()
{
    const QTextCursor cursor = m_edit->textCursor();
    if (cursor.hasSelection()) {
        const TextRange range { cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart() };
        return applyEdit(range, QString(), range.location);
    }
    // At the start with no selection there is nothing to delete, and the hooks are not asked.
    if (cursor.position() == 0)
        return false;
    return applyEdit(TextRange { cursor.position() - 1, 1 }, QString(), cursor.position() - 1);
}

bool TextView::becomeFirstResponder()
{
    // Calling this again while already first responder succeeds without asking the hooks again.
    if (m_firstResponder)
        return true;
    if (!canBecomeFirstResponder() || (shouldBeginEditing && !shouldBeginEditing())
        || (m_delegate && !m_delegate->textViewShouldBeginEditing(*this)))
        return false;
    m_firstResponder = true;
    Keyboard::didBecomeFirstResponder(this);
    // Widget focus is only requested while the view is in a scene.
    if (scene()) {
        m_proxy->setFocus(Qt::OtherFocusReason);
        m_edit->setFocus(Qt::OtherFocusReason);
    }
    // Editing starts with the cursor at the end of the text.
    setCursorPosition(int(m_text.size()));
    if (didBeginEditing)
        didBeginEditing();
    if (m_delegate)
        m_delegate->textViewDidBeginEditing(*this);
    return true;
}

bool TextView::resignFirstResponder()
{
    // Resigning when not first responder counts as success and fires no callbacks.
    if (!m_firstResponder)
        return true;
    m_firstResponder = false;
    m_edit->clearFocus();
    m_proxy->clearFocus();
    Keyboard::didResignFirstResponder(this);
    if (didEndEditing)
        didEndEditing();
    if (m_delegate)
        m_delegate->textViewDidEndEditing(*this);
    return true;
}

void TextView::layoutSubviews()
{
    // The editor fills the bounds less the container insets (8, 4, 8, 4 by default).
    m_proxy->setGeometry(insetRect(bounds(), m_insets));
}

void TextView::touchesBegan(const Touch &) {}
void TextView::touchesMoved(const Touch &) {}
void TextView::touchesCancelled(const Touch &) {}

// Only a touch that ends inside the view counts as a tap.
void TextView::touchesEnded(const Touch &touch)
{
    if (!pointInside(touch.locationIn(this)))
        return;
    // Focus comes first because becomeFirstResponder moves the cursor to the end, and the next
    // lines then put it at the tapped point.
    if (m_editable)
        becomeFirstResponder();
    // Subtracting the proxy's position turns the touch into the editor's coordinates, which differ
    // from the view's by the insets.
    const QPointF inEdit = touch.locationIn(this) - m_proxy->pos();
    m_edit->setTextCursor(m_edit->cursorForPosition(inEdit.toPoint()));
}

void TextView::didMoveToWindow()
{
    // A view taken out of its window stops being first responder.
    if (!window() && m_firstResponder)
        resignFirstResponder();
}

} // namespace ui
