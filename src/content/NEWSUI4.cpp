/*
 * Makes the base article page into one whose top bar's right button shows a settings icon and
 * opens the shared action sheet. The sheet reports the chosen row back through showViewBtnClick,
 * which hands it to runSheetAction.
 */
#include "content/NEWSUI4.h"

#include "content/KWTextView.h"

#include "core/config/UIImageExtend.h"

#include "platform/controls/Button.h"

NEWSUI4::NEWSUI4() = default;

NEWSUI4::~NEWSUI4() = default;

void NEWSUI4::viewDidLoad()
{
    NEWSUI1::viewDidLoad();
    // No bottom bar: the page runs to the screen's bottom edge.
    if (KWTextView *page = textView())
        page->setMarginBottom(0);
    if (ui::Button *right = topBar().rightButton()) {
        // Both images are scaled to 44 x 44 to fill the button.
        right->setImage(ui::Image(UIImageExtend::imageWithImage(
            TopBar::packagedImage(QStringLiteral("bv_nav_setting_nor.png")).image(), QSizeF(44, 44))));
        right->setImage(ui::Image(UIImageExtend::imageWithImage(
                            TopBar::packagedImage(QStringLiteral("bv_nav_setting_pre.png")).image(), QSizeF(44, 44))),
                        ui::ControlStateHighlighted);
        right->setObjectName(QStringLiteral("bv_nav_setting"));
        right->setHidden(false);
    }
}

void NEWSUI4::didTopRightButtonTouched(ui::Button *)
{
    showBtnClick();
}

void NEWSUI4::showBtnClick()
{
    ShowView *sheet = ShowView::shareLoadingView();
    // The sheet is shared, so this screen sets itself as its delegate each time it is opened.
    sheet->setDelegate(this);
    sheet->showView(sheetSettings());
}

void NEWSUI4::showViewBtnClick(int index)
{
    runSheetAction(index);
}
