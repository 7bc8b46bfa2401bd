#pragma once

#include "platform/runtime/WeakSlot.h"
#include "platform/text/TextField.h"
#include "platform/views/View.h"

#include <QtGui/QFont>

#include <functional>

class QGraphicsProxyWidget;
class QPlainTextEdit;

namespace ui {

class TextView;

// What a text view asks and tells the screen that edits through it. Every callback is
// optional; held weakly by the view.
class TextViewDelegate : public platform::WeakAnchor {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView &textView)
    {
        Q_UNUSED(textView);
        return true;
    }
    virtual void textViewDidBeginEditing(TextView &textView) { Q_UNUSED(textView); }
    virtual void textViewDidEndEditing(TextView &textView) { Q_UNUSED(textView); }
    virtual bool textViewShouldChange(TextView &textView, TextRange range, const QString &replacement)
    {
        Q_UNUSED(textView);
        Q_UNUSED(range);
        Q_UNUSED(replacement);
        return true;
    }
    virtual void textViewDidChange(TextView &textView) { Q_UNUSED(textView); }
};

// A multi-line text input on a proxied QPlainTextEdit, with the same edit hooks as TextField:
// shouldChange may refuse an edit a person makes; didChange follows accepted ones.
class TextView : public View {
    Q_OBJECT
public:
    explicit TextView(const QRectF &frame = QRectF());
    ~TextView() override;

    QString className() const override { return QStringLiteral("TextView"); }
    std::optional<QString> shownText() const override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    QString placeholder() const;
    void setPlaceholder(const QString &placeholder);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    EdgeInsets textContainerInset() const { return m_insets; }
    void setTextContainerInset(const EdgeInsets &insets);

    // The screen's delegate, held weakly (forgotten when it is destroyed).
    TextViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(TextViewDelegate *delegate) { m_delegate = delegate; }

    // The view's own hooks, asked before the delegate (see TextField).
    std::function<bool(TextRange range, const QString &replacement)> shouldChange;
    std::function<void()> didChange;
    std::function<bool()> shouldBeginEditing;
    std::function<void()> didBeginEditing;
    std::function<void()> didEndEditing;

    bool canBecomeFirstResponder() const override { return m_editable; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override { return m_firstResponder; }

    bool insertText(const QString &text);
    bool deleteBackward();

    QPlainTextEdit *textEdit() const { return m_edit; }
    void layoutSubviews() override;
    void touchesBegan(const Touch &touch) override;
    void touchesMoved(const Touch &touch) override;
    void touchesEnded(const Touch &touch) override;
    void touchesCancelled(const Touch &touch) override;

protected:
    void didMoveToWindow() override;

private:
    bool applyEdit(TextRange range, const QString &replacement, int cursorAfter);
    void onTextChanged();
    void syncEdit();
    int cursorPosition() const;
    void setCursorPosition(int position);

    QGraphicsProxyWidget *m_proxy { nullptr };
    QPlainTextEdit *m_edit { nullptr };
    QString m_text;
    QFont m_font;
    QColor m_textColor { Qt::black };
    bool m_editable { true };
    EdgeInsets m_insets { 8, 4, 8, 4 };
    bool m_firstResponder { false };
    bool m_syncing { false };
    platform::WeakSlot<TextViewDelegate> m_delegate;
};

} // namespace ui
