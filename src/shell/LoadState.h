#pragma once

#include "shell/LoadStateView.h"

#include "platform/controls/ActivityIndicator.h"
#include "platform/controls/ImageView.h"

#include <QtCore/QPointer>

#include <functional>

class TopBar;

namespace ui {
class View;
class ViewController;
} // namespace ui

// A screen's load state: the loading logo with its turning indicator, and the three tips (no
// data, failure, no network) as LoadStateView cards. One shows at a time; showing one clears the
// others. A tip is made on first use in the colour the screen's top bar was painted for, and its
// button runs the screen's reload.
class LoadState {
public:
    // `screen` holds the logo when no host is given, `bar` is the screen's top bar (the failure
    // and offline tips stand below it), `reload` the tips' button action.
    LoadState(ui::ViewController *screen, const TopBar &bar, std::function<void()> reload)
        : m_screen(screen), m_bar(bar), m_reload(std::move(reload))
    {
    }

    // The logo, turning, in the middle of `host`.
    void showLoading(ui::View *host);
    // The logo in the middle of the screen's view, below `sibling` when that is the view's child.
    void showLoadingBelow(ui::View *sibling);
    void hideLoading();
    void stopAnimating();

    void showEmpty(ui::View *host);
    void showFailed(ui::View *host);
    void showOffline(ui::View *host);
    void hideEmpty();
    void hideFailed();
    // Takes the logo and every tip off.
    void clear();

    ui::ImageView *logo() const { return m_logo.data(); }
    ui::ActivityIndicator *activity() const { return m_activity.data(); }
    LoadStateView *emptyTip() const { return m_empty.data(); }
    LoadStateView *failedTip() const { return m_failed.data(); }
    LoadStateView *offlineTip() const { return m_offline.data(); }

private:
    // Makes the loading logo unless there is one; true when it made it.
    bool makeLogo();
    void showTip(QPointer<LoadStateView> &tip, LoadStateView::Look look, ui::View *host);

    ui::ViewController *m_screen;
    const TopBar &m_bar;
    std::function<void()> m_reload;
    QPointer<ui::ImageView> m_logo;
    QPointer<ui::ActivityIndicator> m_activity;
    QPointer<LoadStateView> m_empty;
    QPointer<LoadStateView> m_failed;
    QPointer<LoadStateView> m_offline;
};
