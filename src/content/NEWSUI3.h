#pragma once

#include "content/NEWSUI1.h"

#include <QtCore/QPointer>

// Text detail style 3: the article page over the whole screen with the status bar hidden, a
// round back button at the top left and, at the top right, a pill of comment, favourite and
// share buttons. No top bar, no bottom bar, no sheet.
class NEWSUI3 : public NEWSUI1 {
    Q_OBJECT
public:
    static constexpr int kCommentTag = 1;
    static constexpr int kFavouriteTag = 2;
    static constexpr int kShareTag = 3;

    NEWSUI3();
    ~NEWSUI3() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void configureNavButtonView() override {}
    void showNewDipView() override {}

    void configDetailTextViewUI();
    void buttonClick(ui::Button *sender);

    ui::Button *backButton() const { return m_backButton.data(); }
    ui::Button *pillButton(int tag) const;
    ui::View *pillOutline() const { return m_outline.data(); }

protected:
    ui::Button *favouriteButton() override { return pillButton(kFavouriteTag); }

private:
    QPointer<ui::Button> m_backButton;
    QPointer<ui::View> m_outline;
};
