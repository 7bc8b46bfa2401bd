/*
 * Runs the tab container. loadView builds the root view and a bottom CMTabBar sized by the
 * configured tab height; the first viewWillAppear fills the bar with the screens' tab items, shows
 * the selected screen and adds a divider. As the bar's delegate, the container swaps screen views
 * around each selection and loads a screen's view the first time it is chosen. It forwards
 * appearance callbacks to the selected screen only. selectedViewController reads its index from
 * the bar, so during the will-select call it still returns the outgoing screen.
 */
#include "shell/CMTabBarController.h"

#include "core/config/Json_Decoder.h"

#include "platform/device/Device.h"
#include "platform/storage/Json.h"
#include "platform/views/View.h"

// The QPointer clears itself when that container is destroyed, and sharedTabBarController then
// returns nullptr.
QPointer<CMTabBarController> CMTabBarController::s_shared;

CMTabBarController::CMTabBarController()
{
    s_shared = this;
}

CMTabBarController::~CMTabBarController()
{
    m_hasLoadView.clear();
}

CMTabBarController *CMTabBarController::sharedTabBarController()
{
    return s_shared.data();
}

void CMTabBarController::setViewControllers(const QList<ui::ViewController *> &controllers)
{
    m_viewControllers = controllers;
    // Each screen is parented to the container, so it is destroyed along with it.
    for (ui::ViewController *controller : controllers)
        controller->setParent(this);
}

ui::ViewController *CMTabBarController::selectedViewController() const
{
    const int index = m_tabBar ? m_tabBar->selectedIndex() : 0;
    return index >= 0 && index < m_viewControllers.size() ? m_viewControllers.at(index) : nullptr;
}

QRectF CMTabBarController::frameForViewControllers() const
{
    // view() is non-const and may load the view, so it is only called once the view is loaded;
    // before that the frame is empty.
    const QRectF bounds = isViewLoaded() ? const_cast<CMTabBarController *>(this)->view()->bounds() : QRectF();
    qreal height = bounds.height();
    // Only style 0 leaves room for the bar. Other styles give screens the full height: 812 rather
    // than 762 when the bar is 50 points high.
    if (m_tabBar && m_tabBar->tabBarStyle() == 0)
        height -= m_tabBar->height();
    return QRectF(0, 0, bounds.width(), height);
}

void CMTabBarController::loadView()
{
    const QSizeF screen = platform::Device::current().screenSize();
    auto *root = new ui::View(QRectF(QPointF(0, 0), screen));
    root->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    setView(root);

    int h = int(platform::json::integerValue(Json_Decoder::get_mainuiConfigure().value(QLatin1String("tabHeight"))));
    // Odd heights are rounded up to the next even number, so 49 becomes 50.
    if (h % 2 != 0)
        h += 1;
    m_tabBar = new CMTabBar(QRectF(0, screen.height() - h, screen.width(), h));
    m_tabBar->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
    // The style is set before the delegate is attached, so tabBarDidChangeTabBarStyle does not
    // reframe the screens here.
    m_tabBar->setTabBarStyle(1);
    root->addSubview(m_tabBar);
    m_tabBar->setDelegate(this);
    m_firstAppear = true;

    // Loading the first screen's view also runs its viewDidLoad.
    if (!m_viewControllers.isEmpty())
        m_viewControllers.first()->view();
}

void CMTabBarController::viewDidLoad()
{
    // Marks the first screen as loaded, since loadView has already created its view.
    if (!m_viewControllers.isEmpty())
        m_hasLoadView << m_viewControllers.first();
}

void CMTabBarController::viewWillAppear(bool animated)
{
    // Items are built only once, on the first appearance.
    if (m_firstAppear) {
        QList<ui::TabBarItem> items;
        for (ui::ViewController *controller : std::as_const(m_viewControllers))
            items << controller->tabBarItem();
        m_tabBar->setItems(items, false);
        if (ui::ViewController *selected = selectedViewController())
            view()->addSubview(selected->view());
        view()->bringSubviewToFront(m_tabBar);
        m_firstAppear = false;

        const QJsonObject menu = Json_Decoder::get_mainuiConfigure();
        const qreal space = platform::json::doubleValue(menu.value(QLatin1String("dividerSpace")));
        auto *divider = new ui::View(QRectF(0, 0, m_tabBar->width(), space));
        divider->setBackgroundColor(Json_Decoder::colorAlphaWithDic(menu.value(QLatin1String("dividerBg"))));
        // The divider is added after the buttons and runs along the top of the bar, dividerSpace
        // high.
        m_tabBar->addSubview(divider);
    }
    if (ui::ViewController *selected = selectedViewController())
        selected->viewWillAppear(animated);
}

void CMTabBarController::viewDidAppear(bool animated)
{
    if (ui::ViewController *selected = selectedViewController())
        selected->viewDidAppear(animated);
}

void CMTabBarController::viewWillDisappear(bool animated)
{
    if (ui::ViewController *selected = selectedViewController())
        selected->viewWillDisappear(animated);
}

void CMTabBarController::viewDidDisappear(bool animated)
{
    if (ui::ViewController *selected = selectedViewController())
        selected->viewDidDisappear(animated);
}

void CMTabBarController::tabBarWillSelectItemAtIndex(CMTabBar &tabBar, int index, int currentIndex)
{
    Q_UNUSED(tabBar);
    Q_UNUSED(currentIndex);
    if (index < 0 || index >= m_viewControllers.size())
        return;
    ui::ViewController *next = m_viewControllers.at(index);
    const QRectF frame = frameForViewControllers();
    // A screen's view is loaded and framed the first time it is selected. Later selections only
    // reset the frame if it has changed.
    if (!m_hasLoadView.contains(next)) {
        next->view()->setFrame(frame);
        m_hasLoadView << next;
    }
    if (next->view()->frame() != frame)
        next->view()->setFrame(frame);
    // The bar has not yet stored the new index, so this is still the outgoing screen.
    if (ui::ViewController *current = selectedViewController())
        current->viewWillDisappear(false);
    next->viewWillAppear(false);
}

void CMTabBarController::tabBarDidSelectItemAtIndex(CMTabBar &tabBar, int index, int previousIndex)
{
    Q_UNUSED(index);
    ui::ViewController *previous = previousIndex >= 0 && previousIndex < m_viewControllers.size()
        ? m_viewControllers.at(previousIndex)
        : nullptr;
    // The previous view is removed only if it is loaded, so it is never created just to be taken
    // away.
    if (previous && previous->isViewLoaded())
        previous->view()->removeFromSuperview();
    ui::ViewController *selected = selectedViewController();
    if (selected)
        view()->addSubview(selected->view());
    // Keeps the bar above the screen view that was just added.
    view()->bringSubviewToFront(&tabBar);
    if (previous)
        previous->viewDidDisappear(false);
    if (selected)
        selected->viewDidAppear(false);
}

void CMTabBarController::tabBarDidChangeTabBarStyle(CMTabBar &tabBar, int style)
{
    Q_UNUSED(tabBar);
    Q_UNUSED(style);
    const QRectF frame = frameForViewControllers();
    // Calling view() here loads every screen's view, including screens that have never been
    // selected.
    for (ui::ViewController *controller : std::as_const(m_viewControllers))
        controller->view()->setFrame(frame);
}
