/*
 * Shows one of four load states on a screen: a spinning logo, or an empty, failed or offline tip.
 * Each show calls clear first, so at most one of them is attached. The logo and the tips are built
 * on first use and reused afterwards. Each tip copies m_reload into its action when it is built.
 */
#include "shell/LoadState.h"

#include "shell/TopBar.h"

#include "platform/controls/ActivityIndicator.h"
#include "platform/controls/ImageView.h"
#include "platform/navigation/ViewController.h"
#include "platform/views/View.h"

bool LoadState::makeLogo()
{
    // Returns whether a new logo was built, so a caller can position only a fresh one.
    if (m_logo)
        return false;
    const LoadStateView::LoadingLogo made = LoadStateView::makeLoadingLogo();
    m_logo = made.logo;
    m_activity = made.activity;
    return true;
}

void LoadState::showLoading(ui::View *host)
{
    if (!host)
        return;
    clear();
    makeLogo();
    // Recentred on every call, whereas showLoadingBelow centres only a newly built logo.
    m_logo->setCenter(QPointF(host->width() / 2, host->height() / 2));
    m_activity->startAnimating();
    if (!m_logo->superview())
        host->addSubview(m_logo);
}

void LoadState::showLoadingBelow(ui::View *sibling)
{
    ui::View *view = m_screen->view();
    clear();
    if (makeLogo())
        m_logo->setCenter(QPointF(view->width() / 2, view->height() / 2));
    m_activity->startAnimating();
    if (!m_logo->superview()) {
        // The logo goes below sibling only when sibling is a direct child of the screen's view;
        // otherwise it is added on top.
        if (sibling && sibling->superview() == view)
            view->insertSubviewBelow(m_logo, sibling);
        else
            view->addSubview(m_logo);
    }
}

void LoadState::hideLoading()
{
    if (m_logo)
        m_logo->removeFromSuperview();
}

void LoadState::stopAnimating()
{
    if (m_activity)
        m_activity->stopAnimating();
}

// The failure and offline tips stand below the top bar, the empty one over everything.
void LoadState::showTip(QPointer<LoadStateView> &tip, LoadStateView::Look look, ui::View *host)
{
    if (!host)
        return;
    clear();
    if (!tip) {
        tip = new LoadStateView(look, m_bar.navColor());
        // The reload callback is copied now, so later changes to m_reload do not reach a tip that
        // was already built.
        tip->setAction(LoadStateView::actionTitleOf(look), [reload = m_reload] {
            if (reload)
                reload();
        });
    }
    tip->placeOn(host, look == LoadStateView::Look::Empty ? nullptr : m_bar.view());
}

void LoadState::showEmpty(ui::View *host)
{
    showTip(m_empty, LoadStateView::Look::Empty, host);
}

void LoadState::showFailed(ui::View *host)
{
    showTip(m_failed, LoadStateView::Look::Failed, host);
}

void LoadState::showOffline(ui::View *host)
{
    showTip(m_offline, LoadStateView::Look::Offline, host);
}

void LoadState::hideEmpty()
{
    if (m_empty)
        m_empty->removeFromSuperview();
}

void LoadState::hideFailed()
{
    if (m_failed)
        m_failed->removeFromSuperview();
}

// Detaches every state's view but keeps the objects for reuse; the spinner keeps animating unless
// stopAnimating is called.
void LoadState::clear()
{
    hideFailed();
    hideEmpty();
    hideLoading();
    if (m_offline)
        m_offline->removeFromSuperview();
}
