#pragma once

#include "platform/images/Image.h"
#include "platform/runtime/WeakSlot.h"
#include "platform/text/Keyboard.h"
#include "platform/text/TextField.h"
#include "platform/views/View.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QFont>

#include <functional>

class QGraphicsProxyWidget;
class QTextDocument;
class QTextEdit;

namespace ui {

class RichTextView;

// One inline picture of a rich-text view: the image, the size it is shown at and the one
// character (U+FFFC) it stands on.
struct TextAttachment {
    Image image;
    QSizeF displaySize;
    TextRange range;
};

// What a rich-text view asks and tells the screen that edits through it. Every callback is
// optional; held weakly by the view.
class RichTextViewDelegate : public platform::WeakAnchor {
public:
    virtual ~RichTextViewDelegate() = default;
    virtual bool richTextViewShouldBeginEditing(RichTextView &view)
    {
        Q_UNUSED(view);
        return true;
    }
    virtual void richTextViewDidBeginEditing(RichTextView &view) { Q_UNUSED(view); }
    virtual void richTextViewDidEndEditing(RichTextView &view) { Q_UNUSED(view); }
    // Asked before each edit a person types (keys, input method, paste, cut, insertText() and
    // deleteBackward()) with the range it replaces; false refuses it.
    virtual bool richTextViewShouldChange(RichTextView &view, TextRange range, const QString &replacement)
    {
        Q_UNUSED(view);
        Q_UNUSED(range);
        Q_UNUSED(replacement);
        return true;
    }
    // Told after every change of the text: typed edits and inserted pictures.
    virtual void richTextViewDidChange(RichTextView &view) { Q_UNUSED(view); }
};

// An editable text with inline pictures, on a QTextDocument shown by a proxied QTextEdit. Its
// text is plain text in which every picture stands as one U+FFFC carrying a QTextImageFormat of
// the picture's display size; positions count characters of that text, a line break included.
// Every edit a person makes goes through the delegate's should-change hook and is made by the
// view itself, so a refused edit leaves the text and its pictures exactly as they were; undo
// and dropping are off for the same reason.
//
// As first responder it hands the keyboard its input view and input accessory view (see
// Keyboard); it keeps every view it was given (a swapped-out one too) and deletes them with
// itself.
class RichTextView : public View, public KeyboardInputViews {
    Q_OBJECT
public:
    // The wait of beginEditing() before the view takes focus.
    static constexpr double kBeginEditingDelay = 0.05;

    explicit RichTextView(const QRectF &frame = QRectF());
    ~RichTextView() override;

    QString className() const override { return QStringLiteral("RichTextView"); }
    std::optional<QString> shownText() const override;

    // The plain text, U+FFFC for each picture.
    QString text() const;
    // Replaces everything (pictures included) with plain text, without asking or telling the
    // delegate.
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    // The space added between lines, in points.
    qreal lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(qreal spacing);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    EdgeInsets textContainerInset() const { return m_insets; }
    void setTextContainerInset(const EdgeInsets &insets);

    TextRange selectedRange() const;
    void setSelectedRange(TextRange range);

    // Puts the picture at the caret (over the selection) as one U+FFFC shown at `displaySize`,
    // leaves the caret after it and tells didChange. Not offered to the should-change hook: it is
    // the screen's own edit.
    void insertImage(const Image &image, const QSizeF &displaySize);
    // The pictures in text order.
    QList<TextAttachment> attachments() const;

    // Typed edits at the caret, as a person makes them (through the hooks).
    bool insertText(const QString &text);
    bool deleteBackward();

    // The caret's rectangle in the view's own coordinates.
    QRectF caretRect() const;
    // The width of `size` and the height the text needs at that width (insets included).
    QSizeF sizeThatFits(const QSizeF &size) const override;

    // Takes focus kBeginEditingDelay later (unless the view is gone or not editable by then) and, while the
    // text has fewer than 2 characters, puts the caret at position 1 (after a leading line
    // break) or at the end.
    void beginEditing();

    RichTextViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(RichTextViewDelegate *delegate) { m_delegate = delegate; }

    View *inputView() const override { return m_inputView.data(); }
    void setInputView(View *view);
    View *inputAccessoryView() const override { return m_inputAccessoryView.data(); }
    void setInputAccessoryView(View *view);
    // Shows changed input views while the view is the first responder.
    void reloadInputViews();

    bool canBecomeFirstResponder() const override { return m_editable; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override { return m_firstResponder; }

    QTextDocument *document() const;
    // The widget that shows the document and takes the keys.
    QTextEdit *textEdit() const;
    void layoutSubviews() override;
    void touchesBegan(const Touch &touch) override;
    void touchesMoved(const Touch &touch) override;
    void touchesEnded(const Touch &touch) override;
    void touchesCancelled(const Touch &touch) override;

    // The editor widget's way in: a typed edit of `range` by `replacement`.
    bool applyTypedEdit(TextRange range, const QString &replacement);

protected:
    void didMoveToWindow() override;

private:
    class Editor;

    void replaceRange(TextRange range, const QString &replacement);
    void applyBlockFormat();
    void applyBlockFormat(QTextDocument *target) const;
    void keepInputView(View *view);
    void applyLook();
    void changed();
    int length() const;

    QGraphicsProxyWidget *m_proxy { nullptr };
    Editor *m_edit { nullptr };
    QFont m_font;
    QColor m_textColor { Qt::black };
    qreal m_lineSpacing { 0 };
    bool m_editable { true };
    EdgeInsets m_insets { 8, 5, 8, 5 };
    bool m_firstResponder { false };
    quint64 m_nextImage { 1 };
    QHash<QString, Image> m_images;
    QPointer<View> m_inputView;
    QPointer<View> m_inputAccessoryView;
    // Every view ever set as input or accessory view, deleted with this view.
    QList<QPointer<View>> m_ownedInputViews;
    platform::WeakSlot<RichTextViewDelegate> m_delegate;
};

} // namespace ui
