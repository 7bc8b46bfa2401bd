/*
 * Shows and edits text in a QTextEdit hosted through a QGraphicsProxyWidget inside this view.
 * Keys, input-method commits, paste and cut all funnel into applyTypedEdit. That method clamps the
 * range, lets the delegate veto, replaces the text in the current font and colour, reapplies line
 * spacing and reports the change. Pictures are document image resources named by a scheme and a
 * counter, kept in m_images so attachments() can return them by name. Focus runs through
 * becomeFirstResponder and resignFirstResponder, which tell Keyboard and the delegate. Every input
 * view ever set is kept and deleted with the view.
 */
#include "platform/text/RichTextView.h"

#include "platform/input/Touch.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Scheduler.h"
#include "platform/text/Font.h"
#include "platform/text/Keyboard.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFragment>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtWidgets/QGraphicsProxyWidget>
#include <QtWidgets/QTextEdit>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ui {

namespace {

const QString kImageScheme = QStringLiteral("bvimage");

// False for empty text and for any control character other than tab. Key text such as "\x01" from
// a bare control key falls through to Qt's own handling.
bool isTypedText(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c.category() == QChar::Other_Control && c != u'\t')
            return false;
    }
    return true;
}

} // namespace

// The QTextEdit that shows the document. Whatever would change the text is turned into one
// edit of a range and handed to the view; the rest (caret moves, selection, copy) is Qt's.
class RichTextView::Editor : public QTextEdit {
public:
    explicit Editor(RichTextView *owner) : m_owner(owner) {}

    TextRange selection() const
    {
        const QTextCursor cursor = textCursor();
        // A caret with no selection gives length 0 at the caret position.
        return { cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart() };
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Read-only editors still get Qt's caret movement, selection and copy.
        if (isReadOnly()) {
            QTextEdit::keyPressEvent(event);
            return;
        }
        const TextRange selected = selection();
        // characterCount includes the final paragraph separator, so an empty document gives 0.
        const int length = document()->characterCount() - 1;
        // Undo and redo are swallowed: the constructor turns off the undo stack, and every edit
        // goes through the owner instead.
        if (event == QKeySequence::Undo || event == QKeySequence::Redo) {
            event->accept();
            return;
        }
        if (event == QKeySequence::Paste) {
            // Paste takes the same route as drops and input, so the delegate sees it as one typed
            // edit.
            insertFromMimeData(QGuiApplication::clipboard()->mimeData());
            event->accept();
            return;
        }
        if (event == QKeySequence::Cut) {
            if (selected.length > 0) {
                // Copying comes first, while the selection still covers the text. If the delegate
                // then refuses the edit, the clipboard holds the text and the document keeps it.
                copy();
                m_owner->applyTypedEdit(selected, QString());
            }
            event->accept();
            return;
        }
        switch (event->key()) {
        case Qt::Key_Backspace:
            // Caret at 5 removes {4,1}. At 0 nothing changes, but the key is still accepted so Qt
            // does not act on it.
            if (selected.length > 0)
                m_owner->applyTypedEdit(selected, QString());
            else if (selected.location > 0)
                m_owner->applyTypedEdit({ selected.location - 1, 1 }, QString());
            event->accept();
            return;
        case Qt::Key_Delete:
            // At the end (location equal to length) there is nothing to delete and the key is
            // consumed.
            if (selected.length > 0)
                m_owner->applyTypedEdit(selected, QString());
            else if (selected.location < length)
                m_owner->applyTypedEdit({ selected.location, 1 }, QString());
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The newline replaces any selection. QTextCursor turns it into a new block, which
            // applyTypedEdit gives the line spacing.
            m_owner->applyTypedEdit(selected, QStringLiteral("\n"));
            event->accept();
            return;
        default:
            break;
        }
        // Keys held with Control or Meta are passed to QTextEdit instead of being typed.
        const bool commandKey = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        if (!commandKey && isTypedText(event->text())) {
            m_owner->applyTypedEdit(selected, event->text());
            event->accept();
            return;
        }
        QTextEdit::keyPressEvent(event);
    }

    void inputMethodEvent(QInputMethodEvent *event) override
    {
        if (isReadOnly() || event->commitString().isEmpty()) {
            QTextEdit::inputMethodEvent(event);
            return;
        }
        TextRange range = selection();
        // The replacement is taken relative to the selection start. Selection at 10 with
        // replacementStart -2 and length 2 gives {8,2}, and the start never drops below 0.
        if (event->replacementLength() > 0 || event->replacementStart() != 0) {
            range.location = std::max(0, range.location + event->replacementStart());
            range.length = event->replacementLength();
        }
        // The commit is applied through the owner, and Qt gets a new event carrying only the
        // preedit and attributes, so the committed text is not inserted a second time.
        m_owner->applyTypedEdit(range, event->commitString());
        // What the input method still composes is shown by Qt, outside the document.
        QInputMethodEvent preedit(event->preeditString(), event->attributes());
        QTextEdit::inputMethodEvent(&preedit);
    }

    bool canInsertFromMimeData(const QMimeData *source) const override
    {
        return source && source->hasText();
    }

    void insertFromMimeData(const QMimeData *source) override
    {
        if (!source || !source->hasText() || isReadOnly())
            return;
        // Pasted text arrives as plain text; a pasted picture would bypass the hooks.
        QString text = source->text();
        // Text made only of U+FFFC ends up empty and no edit is made.
        text.remove(QChar(QChar::ObjectReplacementCharacter));
        if (!text.isEmpty())
            m_owner->applyTypedEdit(selection(), text);
    }

private:
    RichTextView *m_owner;
};

RichTextView::RichTextView(const QRectF &frame) : View(frame)
{
    m_font = Font::systemFont(12);
    // The view passes itself as the owner; every text change the editor catches is handed back
    // through applyTypedEdit.
    m_edit = new Editor(this);
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setAttribute(Qt::WA_TranslucentBackground);
    m_edit->viewport()->setAutoFillBackground(false);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; border: none; }"));
    // Rich text and drops are off, so only the editor's own text paths reach the document.
    m_edit->setAcceptRichText(false);
    m_edit->setAcceptDrops(false);
    m_edit->setUndoRedoEnabled(false);
    // A zero margin leaves m_insets as the only spacing, which sizeThatFits also relies on.
    m_edit->document()->setDocumentMargin(0);
    m_edit->document()->setUndoRedoEnabled(false);
    // The proxy is a child item of this view and takes the editor as its widget.
    m_proxy = new QGraphicsProxyWidget(this);
    m_proxy->setWidget(m_edit);
    // Below zero, the proxy draws behind the view's other children at the default z.
    m_proxy->setZValue(-0.5);
    setBackgroundColor(Qt::white);
    applyLook();
}

RichTextView::~RichTextView()
{
    // The keyboard is told first so it hides and posts its notifications while this view still
    // exists.
    if (m_firstResponder)
        Keyboard::didResignFirstResponder(this);
    // The input views are ours wherever the keyboard left them, the ones swapped out too (a
    // screen switches its panel in and out and gets the same one back).
    for (const QPointer<View> &view : std::as_const(m_ownedInputViews))
        delete view.data();
}

QTextDocument *RichTextView::document() const { return m_edit->document(); }

QTextEdit *RichTextView::textEdit() const { return m_edit; }

int RichTextView::length() const { return document()->characterCount() - 1; }

std::optional<QString> RichTextView::shownText() const
{
    const QString shown = text();
    if (shown.isEmpty())
        return std::nullopt;
    return shown;
}

QString RichTextView::text() const
{
    // toPlainText() keeps U+FFFC for each picture and gives a line break for each block end.
    return document()->toPlainText();
}

void RichTextView::setText(const QString &text)
{
    // Pictures are dropped together with their names. Clearing the document also drops the block
    // format, so it is reapplied afterwards.
    m_images.clear();
    document()->clear();
    QTextCursor cursor(document());
    QTextCharFormat format;
    format.setFont(m_font);
    format.setForeground(m_textColor);
    QString plain = text;
    // U+FFFC is stripped so the new text holds no placeholder without an image format.
    plain.remove(QChar(QChar::ObjectReplacementCharacter));
    cursor.insertText(plain, format);
    applyBlockFormat();
}

void RichTextView::applyLook()
{
    m_edit->setFont(m_font);
    document()->setDefaultFont(m_font);
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Text, m_textColor);
    palette.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(palette);
    m_edit->setReadOnly(!m_editable);
    // Text already written takes the font and colour too; pictures keep their format.
    QTextCharFormat format;
    format.setFont(m_font);
    format.setForeground(m_textColor);
    // Merging, rather than setting, keeps the other properties of each fragment; image fragments
    // are skipped so they keep their size and name.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                continue;
            QTextCursor part(document());
            part.setPosition(fragment.position());
            part.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            part.mergeCharFormat(format);
        }
    }
    // The caret's format decides what the next typed characters look like.
    QTextCursor caret = m_edit->textCursor();
    caret.setCharFormat(format);
    m_edit->setTextCursor(caret);
    applyBlockFormat();
}

void RichTextView::applyBlockFormat() { applyBlockFormat(document()); }

void RichTextView::applyBlockFormat(QTextDocument *target) const
{
    QTextBlockFormat format;
    // With LineDistanceHeight, m_lineSpacing is added as space between lines.
    format.setLineHeight(m_lineSpacing, QTextBlockFormat::LineDistanceHeight);
    QTextCursor cursor(target);
    // Selecting the whole document puts the spacing on every block, including ones a newline just
    // created.
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(format);
}

void RichTextView::setFont(const QFont &font)
{
    // QFont("Arial", 12) arrives here as 12 px in the default family.
    m_font = Font::normalized(font);
    applyLook();
}

void RichTextView::setTextColor(const QColor &color)
{
    m_textColor = color;
    applyLook();
}

void RichTextView::setLineSpacing(qreal spacing)
{
    m_lineSpacing = spacing;
    applyBlockFormat();
}

void RichTextView::setEditable(bool editable)
{
    m_editable = editable;
    // Focus is given up while the view still counts as editable; the read-only flag follows.
    if (!editable)
        resignFirstResponder();
    m_edit->setReadOnly(!editable);
}

void RichTextView::setTextContainerInset(const EdgeInsets &insets)
{
    m_insets = insets;
    setNeedsLayout();
}

TextRange RichTextView::selectedRange() const { return m_edit->selection(); }

// Clamps into [0, length]: with length 10, {8,5} selects 8 to 10, and {-3,2} puts the caret at 0.
void RichTextView::setSelectedRange(TextRange range)
{
    const int end = length();
    const int from = std::clamp(range.location, 0, end);
    const int to = std::clamp(range.location + range.length, from, end);
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
}

// The range must already lie in the text; applyTypedEdit clamps before calling. Replacing {4,2}
// with "abc" leaves the caret at 7.
void RichTextView::replaceRange(TextRange range, const QString &replacement)
{
    QTextCursor cursor(document());
    cursor.setPosition(range.location);
    cursor.setPosition(range.location + range.length, QTextCursor::KeepAnchor);
    // Typed text never takes on the format of a picture beside it.
    QTextCharFormat format;
    format.setFont(m_font);
    format.setForeground(m_textColor);
    cursor.insertText(replacement, format);
    QTextCursor caret = m_edit->textCursor();
    caret.setPosition(range.location + int(replacement.size()));
    caret.setCharFormat(format);
    m_edit->setTextCursor(caret);
}

bool RichTextView::applyTypedEdit(TextRange range, const QString &replacement)
{
    // With length 5, {7,3} becomes {5,0}, an insertion at the end. A false return means the
    // delegate refused and nothing changed.
    const int end = length();
    range.location = std::clamp(range.location, 0, end);
    range.length = std::clamp(range.length, 0, end - range.location);
    if (m_delegate && !m_delegate->richTextViewShouldChange(*this, range, replacement))
        return false;
    // Block format and the change notice run only after the edit has gone through.
    replaceRange(range, replacement);
    applyBlockFormat();
    changed();
    return true;
}

bool RichTextView::insertText(const QString &text)
{
    if (!m_editable || text.isEmpty())
        return false;
    return applyTypedEdit(selectedRange(), text);
}

bool RichTextView::deleteBackward()
{
    if (!m_editable)
        return false;
    const TextRange selected = selectedRange();
    if (selected.length > 0)
        return applyTypedEdit(selected, QString());
    // At the very start there is nothing to delete, and the delegate is not asked.
    if (selected.location == 0)
        return false;
    return applyTypedEdit({ selected.location - 1, 1 }, QString());
}

void RichTextView::insertImage(const Image &image, const QSizeF &displaySize)
{
    // m_nextImage is not reset by setText, so names stay distinct for the life of the view.
    const QString name = kImageScheme + QStringLiteral("://") + QString::number(m_nextImage++);
    m_images.insert(name, image);
    // The image is registered as a document resource so the layout can draw it by name.
    document()->addResource(QTextDocument::ImageResource, QUrl(name), QVariant(image.image()));
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(displaySize.width());
    format.setHeight(displaySize.height());
    QTextCursor cursor = m_edit->textCursor();
    // A selection is replaced without asking the delegate's should-change, although changed()
    // still reports the result.
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    cursor.insertImage(format);
    // Resetting the caret format stops text typed next to the picture from taking its image
    // format.
    QTextCharFormat plain;
    plain.setFont(m_font);
    plain.setForeground(m_textColor);
    cursor.setCharFormat(plain);
    m_edit->setTextCursor(cursor);
    applyBlockFormat();
    changed();
}

QList<TextAttachment> RichTextView::attachments() const
{
    QList<TextAttachment> found;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            const QTextImageFormat format = fragment.charFormat().toImageFormat();
            // Adjacent characters that share one image format form one fragment, so each character
            // becomes its own attachment. A name missing from m_images gives a default-constructed
            // Image.
            for (int i = 0; i < fragment.length(); ++i) {
                TextAttachment attachment;
                attachment.image = m_images.value(format.name());
                attachment.displaySize = QSizeF(format.width(), format.height());
                attachment.range = { fragment.position() + i, 1 };
                found.append(attachment);
            }
        }
    }
    return found;
}

QRectF RichTextView::caretRect() const
{
    // cursorRect is in the editor's coordinates; adding the proxy's offset (its inset position)
    // gives view coordinates.
    return QRectF(m_edit->cursorRect()).translated(m_proxy->pos());
}

QSizeF RichTextView::sizeThatFits(const QSizeF &size) const
{
    // Insets are taken off the offered width, with 0 as the floor.
    const qreal textWidth = std::max<qreal>(0, size.width() - m_insets.left - m_insets.right);
    qreal height = 0;
    // Adding 1 to both sides avoids qFuzzyCompare failing near zero. When the width matches the
    // live layout, its height is used directly.
    if (qFuzzyCompare(document()->textWidth() + 1, textWidth + 1)) {
        height = document()->documentLayout()->documentSize().height();
    } else {
        // Measured on a copy, so the shown document keeps its own width.
        std::unique_ptr<QTextDocument> copy(document()->clone());
        copy->setDocumentMargin(0);
        // A clone leaves out the first block's format; without its line spacing the copy
        // measures one spacing shorter than the shown document.
        applyBlockFormat(copy.get());
        copy->setTextWidth(textWidth);
        height = copy->documentLayout()->documentSize().height();
    }
    // Rounded up to whole points: 40.2 of text with 8 above and 8 below gives 57.
    return QSizeF(size.width(), std::ceil(height + m_insets.top + m_insets.bottom));
}

void RichTextView::beginEditing()
{
    // The guard drops the call if this view is gone before the delay ends.
    platform::Scheduler::instance().after(kBeginEditingDelay, platform::guard(this, [this] {
        if (!m_editable)
            return;
        becomeFirstResponder();
        // Empty text puts the caret at 0, and a single character puts it after that character.
        if (text().size() < 2)
            setSelectedRange({ std::min(1, length()), 0 });
    }));
}

void RichTextView::keepInputView(View *view)
{
    // Each view is recorded once and stays recorded after being swapped out, so the destructor can
    // delete it.
    if (view && !m_ownedInputViews.contains(view))
        m_ownedInputViews.append(view);
}

void RichTextView::setInputView(View *view)
{
    if (m_inputView == view)
        return;
    keepInputView(view);
    m_inputView = view;
}

void RichTextView::setInputAccessoryView(View *view)
{
    if (m_inputAccessoryView == view)
        return;
    keepInputView(view);
    m_inputAccessoryView = view;
}

void RichTextView::reloadInputViews()
{
    // Only the current first responder makes the keyboard reload.
    if (m_firstResponder)
        Keyboard::reloadInputViews(this);
}

bool RichTextView::becomeFirstResponder()
{
    // A view that already has focus returns true without asking or telling the delegate again.
    if (m_firstResponder)
        return true;
    if (!canBecomeFirstResponder() || (m_delegate && !m_delegate->richTextViewShouldBeginEditing(*this)))
        return false;
    // The flag is set before Keyboard resigns the previous responder. That nested
    // didResignFirstResponder then sees this view already registered and returns early.
    m_firstResponder = true;
    Keyboard::didBecomeFirstResponder(this);
    // Qt focus is given only while the view is in a scene.
    if (scene()) {
        m_proxy->setFocus(Qt::OtherFocusReason);
        m_edit->setFocus(Qt::OtherFocusReason);
    }
    if (m_delegate)
        m_delegate->richTextViewDidBeginEditing(*this);
    return true;
}

bool RichTextView::resignFirstResponder()
{
    if (!m_firstResponder)
        return true;
    // The flag is cleared first so nested calls, such as from didMoveToWindow, return early.
    m_firstResponder = false;
    m_edit->clearFocus();
    m_proxy->clearFocus();
    Keyboard::didResignFirstResponder(this);
    if (m_delegate)
        m_delegate->richTextViewDidEndEditing(*this);
    return true;
}

void RichTextView::changed()
{
    if (m_delegate)
        m_delegate->richTextViewDidChange(*this);
}

void RichTextView::layoutSubviews()
{
    // The editor fills the bounds minus the text container inset.
    m_proxy->setGeometry(insetRect(bounds(), m_insets));
}

// Only the end of a touch moves the caret; the earlier phases do nothing.
void RichTextView::touchesBegan(const Touch &) {}
void RichTextView::touchesMoved(const Touch &) {}
void RichTextView::touchesCancelled(const Touch &) {}

void RichTextView::touchesEnded(const Touch &touch)
{
    if (!pointInside(touch.locationIn(this)))
        return;
    // The caret moves even in a read-only view; focus is taken only when editable.
    const QPointF inEdit = touch.locationIn(this) - m_proxy->pos();
    m_edit->setTextCursor(m_edit->cursorForPosition(inEdit.toPoint()));
    if (m_editable)
        becomeFirstResponder();
}

void RichTextView::didMoveToWindow()
{
    // Leaving the window gives up focus, so the keyboard and delegate hear that editing ended.
    if (!window() && m_firstResponder)
        resignFirstResponder();
}

} // namespace ui
