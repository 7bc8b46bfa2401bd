#pragma once

#include "platform/navigation/ViewController.h"
#include "platform/runtime/WeakSlot.h"
#include "platform/views/View.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtGui/QColor>

class CMTabBar;

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

// What the tab bar tells its owner; every operation is optional.
class CMTabBarDelegate : public platform::WeakAnchor {
public:
    virtual ~CMTabBarDelegate() = default;
    virtual void tabBarWillSelectItemAtIndex(CMTabBar &tabBar, int index, int currentIndex)
    {
        Q_UNUSED(tabBar);
        Q_UNUSED(index);
        Q_UNUSED(currentIndex);
    }
    virtual void tabBarDidSelectItemAtIndex(CMTabBar &tabBar, int index, int previousIndex)
    {
        Q_UNUSED(tabBar);
        Q_UNUSED(index);
        Q_UNUSED(previousIndex);
    }
    virtual void tabBarWillChangeTabBarStyle(CMTabBar &tabBar, int style)
    {
        Q_UNUSED(tabBar);
        Q_UNUSED(style);
    }
    virtual void tabBarDidChangeTabBarStyle(CMTabBar &tabBar, int style)
    {
        Q_UNUSED(tabBar);
        Q_UNUSED(style);
    }
};

// The bottom tab bar, drawn from the main-UI configuration's menu: text-only (tabType 0),
// icon-only (1) or icon-and-name (2) tabs, normal and selected text colours, a selection view,
// a background from "bg".
class CMTabBar : public ui::View {
    Q_OBJECT
public:
    explicit CMTabBar(const QRectF &frame);
    ~CMTabBar() override;

    QString className() const override { return QStringLiteral("CMTabBar"); }

    // The flag is not used.
    void setItems(const QList<ui::TabBarItem> &items, bool animated);
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);
    int tabBarStyle() const { return m_tabBarStyle; }
    void setTabBarStyle(int style);
    bool useGlossEffect() const { return m_useGlossEffect; }

    QList<ui::Button *> buttons() const { return m_buttons; }
    // The name labels of button i (empty for icon-only tabs).
    QList<ui::Label *> labelsOfButton(int index) const;
    CMTabBarDelegate *delegate() const { return m_delegate; }
    void setDelegate(CMTabBarDelegate *delegate) { m_delegate = delegate; }
    QJsonObject attr_list_dic() const { return m_attrListDic; }
    ui::ImageView *backgroundImageView() const { return m_backgroundImageView; }
    ui::View *selectedImageView() const { return m_selectedImageView; }

    // Re-applies "bg" to the background view.
    void setBgColorOrImage();

private:
    QColor textColor(const QString &key) const;

    QJsonObject m_attrListDic;
    bool m_useGlossEffect { false };
    int m_tabBarStyle { 0 };
    platform::WeakSlot<CMTabBarDelegate> m_delegate;
    int m_selectedIndex { 0 };
    QList<ui::Button *> m_buttons;
    QList<QList<ui::Label *>> m_buttonLabels;
    ui::ImageView *m_backgroundImageView { nullptr };
    ui::View *m_selectedImageView { nullptr };
};
