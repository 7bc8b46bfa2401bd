/*
 * Stores a bar button's title, action, enabled flag and tag, and announces title and enabled
 * changes through changed.
 */
#include "platform/navigation/BarButtonItem.h"

#include "platform/views/View.h"

namespace ui {

BarButtonItem::BarButtonItem(const QString &title, Action action)
    : m_title(title)
    , m_action(std::move(action))
{
}

BarButtonItem::BarButtonItem(View *customView) : m_customView(customView) {}

BarButtonItem::~BarButtonItem()
{
    // The item owns its custom view and deletes it, unless the view is already gone.
    delete m_customView.data();
}

void BarButtonItem::setTitle(const QString &title)
{
    m_title = title;
    emit changed();
}

void BarButtonItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    emit changed();
}

void BarButtonItem::trigger()
{
    if (m_enabled && m_action)
        m_action();
}

} // namespace ui
