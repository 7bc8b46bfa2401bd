#pragma once

#include "platform/runtime/WeakSlot.h"
#include "platform/views/View.h"

#include <QtCore/QStringList>

#include <functional>

namespace ui {

class Button;
class Label;

class ActionSheet;

// Told which button dismissed a sheet; held weakly by the sheet.
class ActionSheetDelegate : public platform::WeakAnchor {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet &actionSheet, int buttonIndex) = 0;
};

// A sheet of buttons rising from the bottom of the key window ("sheet" overlay). Button
// indexes: the destructive button first (0) when there is one, then the other buttons, then the
// cancel button last. Tapping the dimmed area outside counts as the cancel button.
class ActionSheet : public View {
    Q_OBJECT
public:
    using Callback = std::function<void(int buttonIndex)>;

    ActionSheet(const QString &title, const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
                const QStringList &otherButtonTitles = {}, Callback callback = {});
    ~ActionSheet() override;

    QString className() const override { return QStringLiteral("ActionSheet"); }

    QString title() const { return m_title; }
    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    int cancelButtonIndex() const { return m_cancelIndex; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    QString buttonTitleAtIndex(int index) const { return m_buttonTitles.value(index); }
    Callback callback;
    // Told after the callback; forgotten when it is destroyed.
    ActionSheetDelegate *delegate() const { return m_delegate; }
    void setDelegate(ActionSheetDelegate *delegate) { m_delegate = delegate; }

    bool show();
    bool isVisible() const { return m_visible; }
    void dismissWithClickedButtonIndex(int index, bool animated = true);
    Button *buttonAtIndex(int index) const { return m_buttons.value(index); }

    static QList<ActionSheet *> visibleSheets();
    static bool tapButton(int index);
    static bool tapButton(const QString &title);

    void layoutSubviews() override;
    void touchesEnded(const Touch &touch) override;

private:
    platform::WeakSlot<ActionSheetDelegate> m_delegate;
    QString m_title;
    QStringList m_buttonTitles;
    int m_cancelIndex { -1 };
    int m_destructiveIndex { -1 };
    bool m_visible { false };
    View *m_panel { nullptr };
    Label *m_titleLabel { nullptr };
    QList<Button *> m_buttons;
};

} // namespace ui
