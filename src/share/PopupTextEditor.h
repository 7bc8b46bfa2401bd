#pragma once

#include "platform/controls/Button.h"
#include "platform/text/TextView.h"
#include "platform/views/View.h"

#include <QtCore/QPointer>

#include <functional>

// A modal text editor over a screen: a dimmed backdrop with a box holding a text view (with a
// placeholder and a character limit) and a "完成" button. Closing it hands the final text to
// didClose and removes it.
class PopupTextEditor : public ui::View {
    Q_OBJECT
public:
    PopupTextEditor(const QString &placeholder, int maxLength);
    ~PopupTextEditor() override;

    QString className() const override { return QStringLiteral("PopupTextEditor"); }

    QString text() const;
    void setText(const QString &text);
    int maxLength() const { return m_maxLength; }
    ui::TextView *textView() const { return m_textView.data(); }
    ui::Button *doneButton() const { return m_done.data(); }

    // Covers `view` and starts editing.
    void showInView(ui::View *view);
    void close();

    std::function<void(PopupTextEditor &editor, const QString &finalText)> didClose;

    static inline const QString kDoneTitle = QStringLiteral("完成");

private:
    int m_maxLength;
    QPointer<ui::View> m_box;
    QPointer<ui::TextView> m_textView;
    QPointer<ui::Button> m_done;
    bool m_closed { false };
};
