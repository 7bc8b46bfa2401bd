/*
 * Holds what a bar shows for one screen and emits changed on each update, including changes
 * forwarded from its bar button items. The item owns its title view, deleting it when it is
 * replaced or when the item goes, and becomes the parent of its bar button items.
 */
#include "platform/navigation/NavigationItem.h"

#include "platform/navigation/BarButtonItem.h"
#include "platform/views/View.h"

namespace ui {

NavigationItem::NavigationItem(const QString &title) : m_title(title) {}

NavigationItem::~NavigationItem()
{
    delete m_titleView.data();
}

void NavigationItem::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

void NavigationItem::setTitleView(View *view)
{
    if (view == m_titleView)
        return;
    delete m_titleView.data();
    m_titleView = view;
    emit changed();
}

void NavigationItem::adopt(BarButtonItem *item)
{
    if (!item)
        return;
    item->setParent(this);
    // UniqueConnection keeps a single forwarding connection when the same item is set on both
    // sides.
    connect(item, &BarButtonItem::changed, this, &NavigationItem::changed, Qt::UniqueConnection);
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem *item)
{
    if (item == m_left)
        return;
    // An item placed on both sides stays alive while the other side still uses it; otherwise the
    // old one is deleted later.
    if (m_left && m_left != m_right)
        m_left->deleteLater();
    m_left = item;
    adopt(item);
    emit changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem *item)
{
    if (item == m_right)
        return;
    if (m_right && m_right != m_left)
        m_right->deleteLater();
    m_right = item;
    adopt(item);
    emit changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    // Emits even when the value is unchanged.
    m_hidesBackButton = hides;
    emit changed();
}

} // namespace ui
