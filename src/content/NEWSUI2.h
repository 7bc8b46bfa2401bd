#pragma once

#include "content/NEWSUI1.h"
#include "content/ShowView.h"

#include <QtCore/QPointer>

// Text detail style 2: the article page over the whole screen with the status bar hidden, and
// two floating pill buttons on top: back, and more, which opens the more-actions sheet with
// comments, favourite and share. No top bar and no bottom bar.
class NEWSUI2 : public NEWSUI1, public ShowViewDelegate {
    Q_OBJECT
public:
    static constexpr int kBackTag = 900;
    static constexpr int kMoreTag = 901;

    NEWSUI2();
    ~NEWSUI2() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void configureNavButtonView() override;
    void showNewDipView() override {}
    void refreshCollectButtonState() override {}

    void buildTopView();
    void showBtnClick(ui::Button *sender);
    void showViewBtnClick(int index) override;

    // The floating strip with the two buttons.
    ui::View *floatingTopView() const { return m_topView.data(); }
    ui::Button *backButton() const;
    ui::Button *moreButton() const;

protected:
    ui::Button *favouriteButton() override { return nullptr; }

private:
    QPointer<ui::View> m_topView;
};
