/*
 * Checks that a BVTipView shows the right text, picture and button for each kind it is built with.
 * Pressing its button hides it and reports its kind, but only when a callback is given. The label
 * is centred, with the picture above it and the button below. The tip also acts as a LoadStateView
 * cover that fills its host. SetUp points the package directory at BV_PACKAGE_DIR before every
 * test, and each test then builds its tip on a 375 x 600 frame.
 */
#include "widgets/BVTipView.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/images/Image.h"
#include "platform/storage/Paths.h"

#include <gtest/gtest.h>

namespace {

class TipViewTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Paths::setPackageDir(QStringLiteral(BV_PACKAGE_DIR)); }
};

TEST_F(TipViewTest, EachKindShowsItsTextPictureAndButton)
{
    const struct {
        qint64 type;
        QString text;
        QString button;
        bool buttonShown;
    } cases[] = {
        { BVTipView::LoginNeeded, QStringLiteral("登录后才能使用"), QStringLiteral("登录"), true },
        { BVTipView::Empty, QStringLiteral("暂时没有数据,请稍候重试"), QStringLiteral("刷新看看"), true },
        { BVTipView::NoNetwork, QStringLiteral("未连接到网络,请稍候重试"), QStringLiteral("刷新看看"), true },
        { BVTipView::Forbidden, QStringLiteral("你已被禁用此功能"), QString(), false },
    };
    for (const auto &c : cases) {
        BVTipView tip(QRectF(0, 0, 375, 600), c.type, QColor(), {});
        EXPECT_EQ(tip.laTip()->text(), c.text);
        // The kind goes into the failure message, since the text check alone does not name the
        // case that lost its picture.
        EXPECT_FALSE(tip.ivTip()->image().isNull()) << c.type;
        // Negating isHidden makes the value read as "button shown". The title is checked only
        // where the button shows, and the Forbidden case has none.
        EXPECT_EQ(!tip.btnOperation()->isHidden(), c.buttonShown);
        if (c.buttonShown)
            EXPECT_EQ(tip.btnOperation()->title(), c.button);
    }
}

TEST_F(TipViewTest, ButtonHidesTheTipAndCallsBackWithTheKind)
{
    // -1 matches no kind, so an unchanged value shows the callback never ran.
    qint64 seen = -1;
    BVTipView tip(QRectF(0, 0, 375, 600), BVTipView::NoNetwork, Qt::red,
                  [&seen](BVTipView *, qint64 type) { seen = type; });
    tip.btnOperation()->onTouchUpInside();
    EXPECT_TRUE(tip.isHidden());
    EXPECT_EQ(seen, BVTipView::NoNetwork);
    // showByType brings back a hidden tip, here with a different kind from the one it was built
    // with.
    tip.showByType(BVTipView::Empty);
    EXPECT_FALSE(tip.isHidden());
}

TEST_F(TipViewTest, WithoutCallbackTheTipStays)
{
    BVTipView tip(QRectF(0, 0, 375, 600), BVTipView::Empty, QColor(), {});
    // With an empty callback the tap leaves the tip visible, and the invalid colour given at
    // construction reads back as black.
    tip.btnOperation()->onTouchUpInside();
    EXPECT_FALSE(tip.isHidden());
    EXPECT_EQ(tip.themeColor(), QColor(Qt::black));
}

TEST_F(TipViewTest, ButtonIsAsWideAsTheCentredText)
{
    BVTipView tip(QRectF(0, 0, 375, 600), BVTipView::Empty, QColor(), {});
    const QRectF label = tip.laTip()->frame();
    // 375 / 2 = 187.5: the label is centred across the frame, within half a point for rounding.
    EXPECT_NEAR(label.center().x(), 187.5, 0.5);
    EXPECT_DOUBLE_EQ(tip.btnOperation()->frame().width(), label.width());
    // The button and the picture each sit 10 points from the label, one below it and one above it.
    EXPECT_DOUBLE_EQ(tip.btnOperation()->frame().top(), label.bottom() + 10);
    EXPECT_DOUBLE_EQ(tip.ivTip()->frame().bottom(), label.top() - 10);
}

TEST_F(TipViewTest, UnknownKindOnlyShowsAgain)
{
    BVTipView tip(QRectF(0, 0, 375, 600), BVTipView::Empty, QColor(), {});
    tip.setHidden(true);
    // 7 is no known kind: the tip stores it and shows again, but keeps the text of the Empty kind
    // it was built with.
    tip.showByType(7);
    EXPECT_FALSE(tip.isHidden());
    EXPECT_EQ(tip.tipType(), 7);
    EXPECT_EQ(tip.laTip()->text(), QStringLiteral("暂时没有数据,请稍候重试"));
}

// The tip is the load-state view's cover: its parts are the view's, it fills the host it is
// placed on and takes no detail.
TEST_F(TipViewTest, TheTipIsTheLoadStateViewsCover)
{
    BVTipView tip(QRectF(0, 0, 375, 600), BVTipView::LoginNeeded, Qt::red, {});
    // The cast succeeds only because BVTipView derives from LoadStateView. The pairs below show
    // that the tip's own accessors return the same objects as the base class's generic ones.
    EXPECT_EQ(qobject_cast<LoadStateView *>(&tip), &tip);
    EXPECT_EQ(tip.className(), QStringLiteral("BVTipView"));
    EXPECT_EQ(tip.presentation(), LoadStateView::Presentation::Cover);
    EXPECT_EQ(tip.laTip(), tip.messageLabel());
    EXPECT_EQ(tip.ivTip(), tip.pictureView());
    EXPECT_EQ(tip.btnOperation(), tip.actionButton());
    EXPECT_EQ(tip.message(), QStringLiteral("登录后才能使用"));
    EXPECT_EQ(tip.themeColor(), QColor(Qt::red));
    tip.setDetail(QStringLiteral("why"));
    EXPECT_EQ(tip.detail(), QString());
    EXPECT_EQ(tip.detailLabel(), nullptr);

    ui::View host(QRectF(0, 0, 320, 400));
    // Created with new and not deleted by the test; placeOn makes it a subview of host.
    auto *cover = new BVTipView(QRectF(0, 0, 375, 600), BVTipView::Empty, QColor(), {});
    cover->placeOn(&host);
    cover->layoutIfNeeded();
    EXPECT_EQ(cover->superview(), &host);
    // Layout replaces the 375 x 600 frame with the host's 320 x 400, so the label centres at 400 /
    // 2 = 200.
    EXPECT_EQ(cover->frame(), QRectF(0, 0, 320, 400));
    EXPECT_NEAR(cover->laTip()->frame().center().y(), 200, 0.5);
}

} // namespace
