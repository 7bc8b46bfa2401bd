/*
 * Gives each screen a white view with its own bar, its delegate set before the subclass's
 * initNavigationBar() adds menus.
 */
#include "shell/BVBaseViewController.h"

#include "platform/views/View.h"

void BVBaseViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    m_navigationBar = new BVNavigationBar;
    m_navigationBar->setBvDelegate(this);
    view()->addSubview(m_navigationBar);
    initNavigationBar();
}
