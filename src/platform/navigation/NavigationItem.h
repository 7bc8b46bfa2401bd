#pragma once

#include "platform/navigation/BarButtonItem.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

namespace ui {

class View;

// What a navigation bar shows for one screen: a title (or a title view) and the left and
// right buttons. The item owns its title view and bar button items.
class NavigationItem : public QObject {
    Q_OBJECT
public:
    explicit NavigationItem(const QString &title = QString());
    ~NavigationItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    View *titleView() const { return m_titleView.data(); }
    void setTitleView(View *view);
    BarButtonItem *leftBarButtonItem() const { return m_left.data(); }
    void setLeftBarButtonItem(BarButtonItem *item);
    BarButtonItem *rightBarButtonItem() const { return m_right.data(); }
    void setRightBarButtonItem(BarButtonItem *item);
    // Without a left item, a bar with an item below this one shows a back button.
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);

signals:
    void changed();

private:
    void adopt(BarButtonItem *item);

    QString m_title;
    QPointer<View> m_titleView;
    QPointer<BarButtonItem> m_left;
    QPointer<BarButtonItem> m_right;
    bool m_hidesBackButton { false };
};

} // namespace ui
