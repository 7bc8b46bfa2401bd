// The more-actions sheet: which buttons answer, what the delegate hears and when, and the
// panel's drop and fall on the virtual clock.
#include "content/ShowView.h"

#include "shell/StandInScreen.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/input/TestInput.h"
#include "platform/navigation/Window.h"

#include "support/screen/ScreenTest.h"

namespace {

// Records each index the sheet's delegate hears, in order of arrival.
class Recorder : public ShowViewDelegate {
public:
    void showViewBtnClick(int index) override { calls.append(index); }
    QList<int> calls;
};

// Shows a host screen before taking the shared sheet, so the sheet's panel has a window and
// overlay to go into. The recorder is set as its delegate.
class ShowViewTest : public screentest::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The sheet from shareLoadingView is a single shared instance. Registering resetForTesting
        // with the harness's resets keeps one test's state out of the next.
        screentest::addReset(QStringLiteral("more-actions sheet"), [] { ShowView::resetForTesting(); });
        show(new StandInDetailScreen(QStringLiteral("Host")));
        m_sheet = ShowView::shareLoadingView();
        m_sheet->setDelegate(&m_recorder);
    }
    void TearDown() override
    {
        closeWindow();
        ScreenTest::TearDown();
    }
    void open(const QVariantMap &info)
    {
        m_sheet->showView(info);
        // Advancing past the drop and the settle, plus 0.01 s, leaves the panel at rest before any
        // frame is checked.
        advance(ShowView::kDropDuration + ShowView::kSettleDuration + 0.01);
    }
    static QVariantMap settings(const QString &comments, const QString &has, const QString &can)
    {
        // The flags are the strings "1" or "0" under the keys as the sheet spells them. IsCommect
        // enables the comment button; HasCollect together with canCollect picks the favourite
        // icon.
        return { { "BtnColor", "#d62e2e" }, { "IsCommect", comments }, { "HasCollect", has }, { "canCollect", can } };
    }
    // Taps a button of the panel and lets the delayed call come.
    QList<int> tapButton(int index)
    {
        m_recorder.calls.clear();
        tap(m_sheet->button(index));
        // The delegate hears a tap kCallDelay later. The calls are copied at that point, and the
        // extra second lets a closing panel finish before the next tap.
        advance(ShowView::kCallDelay + 0.01);
        QList<int> calls = m_recorder.calls;
        advance(1);
        return calls;
    }
    // The presentation frame is the position mid-animation, not the target frame.
    double panelY() const { return m_sheet->reallView()->presentationFrame().y(); }

    Recorder m_recorder;
    ShowView *m_sheet { nullptr };
};

} // namespace

TEST_F(ShowViewTest, ThePanelHoldsTheTitleAndFiveButtonsInTwoRows)
{
    open(settings("1", "0", "1"));
    ui::View *panel = m_sheet->reallView();
    EXPECT_EQ(panel->frame().size(), QSizeF(251, 251));
    EXPECT_EQ(panel->cornerRadius(), 5);
    EXPECT_EQ(panel->superview(), window()->overlay(QStringLiteral("sheet")));
    EXPECT_TRUE(findText(QStringLiteral("更多操作")));
    const QStringList captions { "评论", "收藏", "分享", "顶", "踩" };
    for (int i = 0; i < 5; ++i) {
        // The buttons are 45-point squares on a three-column grid 70 points apart, with rows 92
        // apart. For example, i = 4 gives x = 33 + 70 = 103 and y = 64 + 92 = 156.
        EXPECT_EQ(m_sheet->button(i)->frame(), QRectF(33 + (i % 3) * 70, 64 + (i / 3) * 92, 45, 45)) << i;
        EXPECT_TRUE(findText(captions[i])) << i;
    }
}

// Buttons 3 and 4 never answer, and share always does. The favourite icon turns to collected only
// when both HasCollect and canCollect are "1"; case two, with HasCollect "1" and canCollect "0",
// keeps the plain icon. The last case has no flags at all, so only share answers.
TEST_F(ShowViewTest, TheSettingsDecideWhichButtonsAnswer)
{
    const struct {
        QVariantMap info;
        bool comment;
        bool favourite;
        QString favouriteIcon;
        QList<int> calls; // comment, favourite, share, up, down
    } cases[] = {
        { settings("0", "0", "1"), false, true, "bv_detail_collect", { 1, 2 } },
        { settings("1", "1", "0"), true, false, "bv_detail_collect", { 0, 2 } },
        { settings("1", "1", "1"), true, true, "bv_detail_collected", { 0, 1, 2 } },
        { { { "BtnColor", "d62e2e" } }, false, false, "bv_detail_collect", { 2 } },
    };
    for (const auto &c : cases) {
        open(c.info);
        EXPECT_EQ(m_sheet->button(0)->isUserInteractionEnabled(), c.comment);
        EXPECT_EQ(m_sheet->button(1)->isUserInteractionEnabled(), c.favourite);
        EXPECT_EQ(m_sheet->button(1)->objectName(), c.favouriteIcon);
        EXPECT_FALSE(m_sheet->button(3)->isUserInteractionEnabled());
        EXPECT_FALSE(m_sheet->button(4)->isUserInteractionEnabled());
        advance(1);
        QList<int> heard;
        for (int i = 0; i < 5; ++i) {
            // A button that answers may close the sheet, so the sheet is reopened before the next
            // tap. A button that does not answer leaves it as it was.
            if (!m_sheet->isShown())
                open(c.info);
            heard += tapButton(i);
        }
        EXPECT_EQ(heard, c.calls);
        // Hides the sheet if it is still open, so the next case opens from closed.
        if (m_sheet->isShown()) {
            m_sheet->hiddenViewWithAnimator();
            advance(1);
        }
    }
}

TEST_F(ShowViewTest, ThePanelDropsSettlesLiftsAndFalls)
{
    // On a screen 667 points tall, centre is (667 - 251) / 2 = 208. The panel starts 251 above the
    // top, overshoots to 238 when the drop ends, then settles at 208.
    const double h = window()->screenSize().height();
    const double centre = (h - 251) / 2;
    m_sheet->showView(settings("1", "0", "1"));
    EXPECT_EQ(panelY(), -251);
    advance(ShowView::kDropDuration);
    EXPECT_NEAR(panelY(), centre + 30, 0.01);
    EXPECT_NEAR(m_sheet->bgView()->presentationAlpha(), 0.5, 0.001);
    advance(ShowView::kSettleDuration + 0.02);
    EXPECT_DOUBLE_EQ(panelY(), centre);
    // The panel is centred horizontally: 125.5 is half its 251-point width.
    EXPECT_EQ(m_sheet->reallView()->frame().x(), window()->screenSize().width() / 2 - 125.5);

    // A tap on the dim layer hides with no call.
    m_recorder.calls.clear();
    ui::test::tap(m_sheet->bgView(), QPointF(10, 10));
    advance(ShowView::kSettleDuration);
    // When dismissed, the panel first rises about 20 points above centre, then falls to -312 while
    // the dim layer fades to 0, and the delegate hears nothing.
    EXPECT_NEAR(panelY(), centre - 20, 0.5); // the touch itself takes a moment
    advance(ShowView::kDropDuration + 0.02);
    EXPECT_EQ(panelY(), -312);
    EXPECT_EQ(m_sheet->bgView()->presentationAlpha(), 0);
    EXPECT_TRUE(m_recorder.calls.isEmpty());
}

// The delegate is called 0.5 s after a tap: nothing at 0.49 s, the index at 0.51 s.
TEST_F(ShowViewTest, TheCallComesHalfASecondLaterAndNotToAClosedScreen)
{
    open(settings("1", "0", "1"));
    tap(m_sheet->button(2));
    advance(0.49);
    EXPECT_TRUE(m_recorder.calls.isEmpty());
    advance(0.02);
    EXPECT_EQ(m_recorder.calls, QList<int>({ 2 }));

    auto gone = std::make_unique<Recorder>();
    m_sheet->setDelegate(gone.get());
    advance(1);
    open(settings("1", "0", "1"));
    tap(m_sheet->button(0));
    // The recorder is destroyed while its call is still pending.
    gone.reset();
    advance(1); // nothing to call, nothing to crash
    // Once its delegate is destroyed, the sheet reports none, and the pending call reaches no one.
    EXPECT_EQ(m_sheet->delegate(), nullptr);
}
