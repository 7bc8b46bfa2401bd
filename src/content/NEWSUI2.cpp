/*
 * Text-detail style 2: the page fills the screen under a transparent strip with two rounded
 * floating buttons, each found later by its tag. The page view is built with zero margins and
 * inserted when the article arrives. `configureNavButtonView` then brings the strip back to the
 * front. The back button pops the screen, and the more button opens the shared sheet with this
 * article's settings; the sheet reports its button index, which runs the common sheet action.
 */
#include "content/NEWSUI2.h"

#include "core/Theme.h"
#include "core/config/UIImageExtend.h"

#include "shell/AppDelegate.h"
#include "shell/KWNavigationController.h"
#include "shell/Navigator.h"

#include "platform/controls/Button.h"

namespace {

const QColor kPillBorder = theme::withAlpha(QColor(0xff, 0xff, 0xff), 0.4);
const QColor kPillFill = theme::withAlpha(QColor(0x00, 0x00, 0x00), 0.4);
const QColor kPillPressed = theme::withAlpha(QColor(0x99, 0x99, 0x99), 0.1);

// The button keeps its tag so that `backButton` and `moreButton` can find it again with
// `viewWithTag`.
ui::Button *pill(const QRectF &frame, const QString &icon, int tag)
{
    auto *button = new ui::Button(frame);
    button->setClipsToBounds(true);
    button->setCornerRadius(15);
    button->setBorderWidth(1);
    button->setBorderColor(kPillBorder);
    button->setBackgroundImage(ui::Image(UIImageExtend::createImageWithColor(kPillFill)));
    button->setBackgroundImage(ui::Image(UIImageExtend::createImageWithColor(kPillPressed)),
                               ui::ControlStateHighlighted);
    button->setImage(TopBar::packagedImage(icon));
    button->setTag(tag);
    return button;
}

} // namespace

NEWSUI2::NEWSUI2() = default;

NEWSUI2::~NEWSUI2() = default;

void NEWSUI2::viewDidLoad()
{
    // No top bar and no bottom bar: the page fills the screen under the floating buttons.
    DetailCommonViewController::viewDidLoad();
    view()->setBackgroundColor(theme::pageBackground());
    // The strip is added before the page view, so the page goes on top of it when it arrives;
    // `configureNavButtonView` restores the order.
    buildTopView();
    topBar().paint(ModuleChrome::forModule(moduleId()));
    makeTextView(0, 0);
    requestNewsContent();
}

void NEWSUI2::buildTopView()
{
    ui::View *root = view();
    auto *strip = new ui::View(QRectF(0, 0, root->width(), 80));
    strip->setBackgroundColor(Qt::transparent);
    strip->setAutoresizingMask(ui::FlexibleWidth);
    root->addSubview(strip);
    m_topView = strip;

    ui::Button *back = pill(QRectF(10, 27, 30, 30), QStringLiteral("bv_detail_back"), kBackTag);
    back->onTouchUpInside = [this, back] { showBtnClick(back); };
    strip->addSubview(back);
    // The more button sits 50 from the right edge, at the same height as the back button.
    ui::Button *more = pill(QRectF(root->width() - 50, back->frame().y(), 40, 30), QStringLiteral("bv_detail_more"), kMoreTag);
    more->onTouchUpInside = [this, more] { showBtnClick(more); };
    strip->addSubview(more);
}

ui::Button *NEWSUI2::backButton() const
{
    // Gives nullptr once the strip is gone or no child has the tag.
    return m_topView ? qobject_cast<ui::Button *>(m_topView->viewWithTag(kBackTag)) : nullptr;
}

ui::Button *NEWSUI2::moreButton() const
{
    return m_topView ? qobject_cast<ui::Button *>(m_topView->viewWithTag(kMoreTag)) : nullptr;
}

void NEWSUI2::viewDidAppear(bool animated)
{
    NEWSUI1::viewDidAppear(animated);
    // The status bar stays hidden only while this screen is shown; `viewWillDisappear` shows it
    // again before the base class runs.
    if (AppDelegate *app = AppDelegate::shared())
        app->setStatusBarHidden(true);
}

void NEWSUI2::viewWillDisappear(bool animated)
{
    if (AppDelegate *app = AppDelegate::shared())
        app->setStatusBarHidden(false);
    NEWSUI1::viewWillDisappear(animated);
}

// This style shows no comment-count button; the reply handler calls this right after it inserts
// the page.
void NEWSUI2::configureNavButtonView()
{
    // The page has just gone in: the floating buttons stay above it.
    if (m_topView)
        view()->bringSubviewToFront(m_topView);
}

void NEWSUI2::showBtnClick(ui::Button *sender)
{
    if (!sender)
        return;
    if (sender->tag() == kBackTag) {
        Navigator::pop(this);
        return;
    }
    if (sender->tag() == kMoreTag) {
        ShowView *sheet = ShowView::shareLoadingView();
        sheet->setDelegate(this);
        sheet->showView(sheetSettings());
    }
}

// Sheet indices follow `runSheetAction`: 0 comments, 1 favourite, 2 share.
void NEWSUI2::showViewBtnClick(int index)
{
    runSheetAction(index);
}
