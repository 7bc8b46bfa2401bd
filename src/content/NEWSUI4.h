#pragma once

#include "content/NEWSUI1.h"
#include "content/ShowView.h"

// Text detail style 4: the article under the module's top bar, whose right button (a settings
// icon) opens the more-actions sheet with comments, favourite and share. No bottom bar and no
// comment count; the status bar is left as it is.
class NEWSUI4 : public NEWSUI1, public ShowViewDelegate {
    Q_OBJECT
public:
    NEWSUI4();
    ~NEWSUI4() override;

    void viewDidLoad() override;
    void didTopRightButtonTouched(ui::Button *sender) override;
    void configureNavButtonView() override {}
    void showNewDipView() override {}
    void refreshCollectButtonState() override {}

    void showBtnClick();
    void showViewBtnClick(int index) override;

protected:
    ui::Button *favouriteButton() override { return nullptr; }
};
