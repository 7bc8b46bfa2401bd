#pragma once

#include "platform/runtime/WeakSlot.h"
#include "platform/views/View.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>

namespace ui {
class Button;
class Window;
} // namespace ui

class ListView;

// Told which title of an action list was pressed.
class ListViewDelegate : public platform::WeakAnchor {
public:
    virtual ~ListViewDelegate() = default;
    // `index` counts the titles from 0; `view` is the list (its tag tells several lists apart).
    virtual void listViewButtonClick(int index, ListView *view) = 0;
};

// The slide-up action list: a white panel of full-width text buttons that rises from the bottom
// of the screen over a dimmed background, reports the pressed title to its delegate and goes
// away. The last title (the callers' "取消") sits below a 7-point grey strip; "举报" and
// "举报帖子" are red unless last. Every use makes a new list; it deletes itself, with its dim
// view, once hidden. The delegate is held weakly: a press after it is gone only hides the list.
class ListView : public ui::View {
    Q_OBJECT
public:
    static constexpr int ButtonTagBase = 100000;
    static constexpr qreal RowHeight = 50;
    static constexpr qreal StripHeight = 7;

    // Built for the main screen's size, below the screen, not yet shown.
    explicit ListView(const QStringList &titles);
    ~ListView() override;

    QString className() const override { return QStringLiteral("ListView"); }

    ListViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(ListViewDelegate *delegate) { m_delegate = delegate; }

    // Adds the dim view and then the list to `view` and slides the list up in 0.5 s.
    void showListViewWithView(ui::View *view);
    // The window's sheet overlay.
    void showListViewWithView(ui::Window *window);
    // Slides the list down in 0.5 s, then removes and deletes it and its dim view.
    void hiddenListView();

    ui::View *dipView() const { return m_dipView; }
    void setDipView(ui::View *view);

    QStringList titles() const { return m_titles; }
    ui::Button *buttonAt(int index) const;

private:
    void listViewBtnClick(ui::Button *button);
    qreal sheetHeight() const;

    QStringList m_titles;
    QPointer<ui::View> m_dipView;
    QList<ui::Button *> m_buttons;
    platform::WeakSlot<ListViewDelegate> m_delegate;
    bool m_hiding { false };
};
