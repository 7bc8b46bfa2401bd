#pragma once

#include "platform/controls/Control.h"
#include "platform/runtime/WeakSlot.h"

#include <QtGui/QFont>

#include <functional>

class QGraphicsProxyWidget;
class QLineEdit;

namespace ui {

// A range of characters of a text: what an edit replaces.
struct TextRange {
    int location { 0 };
    int length { 0 };
    bool operator==(const TextRange &) const = default;
};

// Works out the single replacement that turns `before` into `after` (common prefix and suffix
// kept).
void diffTexts(const QString &before, const QString &after, TextRange &range, QString &replacement);

class TextField;

// What a text field asks and tells the screen that edits through it. Every callback is
// optional; held weakly by the field.
class TextFieldDelegate : public platform::WeakAnchor {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField &textField)
    {
        Q_UNUSED(textField);
        return true;
    }
    virtual void textFieldDidBeginEditing(TextField &textField) { Q_UNUSED(textField); }
    virtual void textFieldDidEndEditing(TextField &textField) { Q_UNUSED(textField); }
    virtual bool textFieldShouldChange(TextField &textField, TextRange range, const QString &replacement)
    {
        Q_UNUSED(textField);
        Q_UNUSED(range);
        Q_UNUSED(replacement);
        return true;
    }
    virtual void textFieldDidChange(TextField &textField) { Q_UNUSED(textField); }
    virtual bool textFieldShouldReturn(TextField &textField)
    {
        Q_UNUSED(textField);
        return true;
    }
};

// A one-line text input on a proxied QLineEdit. Every edit a person makes (typing, pasting,
// deleting, insertText()) is first offered to shouldChange, which may refuse it; accepted edits
// call didChange and the EditingChanged actions. setText() changes the text without asking.
// Taking focus makes it the keyboard's first responder (see Keyboard).
class TextField : public Control {
    Q_OBJECT
public:
    enum class BorderStyle { None, Line, RoundedRect };

    explicit TextField(const QRectF &frame = QRectF());
    ~TextField() override;

    QString className() const override { return QStringLiteral("TextField"); }
    std::optional<QString> shownText() const override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    QString placeholder() const;
    void setPlaceholder(const QString &placeholder);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure);
    BorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(BorderStyle style);
    // Characters; 0: no limit (a limit can also be kept by shouldChange).
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);
    EdgeInsets textInsets() const { return m_textInsets; }
    void setTextInsets(const EdgeInsets &insets);

    // The screen's delegate, held weakly (forgotten when it is destroyed).
    TextFieldDelegate *delegate() const { return m_delegate; }
    void setDelegate(TextFieldDelegate *delegate) { m_delegate = delegate; }

    // The field's own hooks (a subclass keeping a rule of its own), asked before the delegate;
    // an edit or the start of editing goes ahead only when both agree.
    std::function<bool(TextRange range, const QString &replacement)> shouldChange;
    std::function<void()> didChange;
    std::function<bool()> shouldBeginEditing;
    std::function<void()> didBeginEditing;
    std::function<void()> didEndEditing;
    // The return key; true lets the default (nothing) happen. Screens resign focus here.
    std::function<bool()> shouldReturn;

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override { return m_firstResponder; }

    // As if typed at the cursor (replacing the selection); false when refused.
    bool insertText(const QString &text);
    // As if the delete key were pressed once.
    bool deleteBackward();
    // As if the return key were pressed.
    void pressReturn();

    QLineEdit *lineEdit() const { return m_edit; }
    void layoutSubviews() override;
    void touchesEnded(const Touch &touch) override;

protected:
    void draw(QPainter *painter, const QRectF &rect) override;
    void didMoveToWindow() override;

private:
    bool applyEdit(TextRange range, const QString &replacement, int cursorAfter);
    void onTextEdited(const QString &text);
    void syncEdit();

    QGraphicsProxyWidget *m_proxy { nullptr };
    QLineEdit *m_edit { nullptr };
    QString m_text;
    QFont m_font;
    QColor m_textColor { Qt::black };
    TextAlignment m_alignment { TextAlignment::Left };
    bool m_secure { false };
    BorderStyle m_borderStyle { BorderStyle::None };
    int m_maxLength { 0 };
    EdgeInsets m_textInsets { 0, 4, 0, 4 };
    bool m_firstResponder { false };
    bool m_syncing { false };
    platform::WeakSlot<TextFieldDelegate> m_delegate;
};

} // namespace ui
