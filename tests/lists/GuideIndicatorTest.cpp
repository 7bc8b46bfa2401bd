/*
 * Checks that the guide screen's "guideIndexContent" setting picks its page indicator: "NULL"
 * gives no indicator, "NUM" a count label, and a symbol gives a row of dots coloured by the
 * current-page colour. Each case rewrites the system config and builds a new
 * GuidanceViewController. Its view() call creates the indicator, which is read back through
 * pageController().
 */
#include "widgets/BrimvalePageController.h"
#include "lists/ListsRegistration.h"

#include "core/ConfigFixture.h"

#include "shell/GuidanceViewController.h"

#include "platform/controls/Label.h"

#include <memory>

namespace {

class GuideIndicatorTest : public configtest::TempPackageTest {
protected:
    void SetUp() override
    {
        // The base setup runs first; the three guide images below give the indicator three pages.
        TempPackageTest::SetUp();
        registerListsScreens();
        writeConfig(QStringLiteral("main_ui"), R"({"menu": {}, "moduleList": []})");
        for (int n = 1; n <= 3; ++n)
            writeImage(QStringLiteral("guide_%1.png").arg(n), QSize(75, 133), Qt::white);
    }

    BrimvalePageController *indicatorFor(const QByteArray &content)
    {
        writeConfig(QStringLiteral("system"),
                    R"({"guide": {"guideType": 1, "guideIndexContent": )" + content
                        + R"(, "guideIndexNorColor": {"color": "999999", "alpha": 1},
                        "guideIndexCurColor": {"color": "ff0000", "alpha": 1}}})");
        m_guide = std::make_unique<GuidanceViewController>();
        m_guide->view();
        // The result is nullptr when there is no controller or when it is of another class. Each
        // returned pointer is used only before the next call, which replaces m_guide.
        return dynamic_cast<BrimvalePageController *>(m_guide->pageController());
    }

    std::unique_ptr<GuidanceViewController> m_guide;
};

TEST_F(GuideIndicatorTest, IndexContentChoosesTheIndicatorForm)
{
    EXPECT_EQ(indicatorFor(R"("NULL")"), nullptr);

    BrimvalePageController *number = indicatorFor(R"("NUM")");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->type(), 0);
    // The width 375 - 160 = 215 at x 80 leaves 80 on each side, since 80 + 215 + 80 = 375.
    EXPECT_EQ(number->frame(), QRectF(80, 667 - 40, 375 - 160, 30));
    EXPECT_EQ(dynamic_cast<ui::Label *>(number->viewWithTag(BrimvalePageController::kCountTag))->text(),
              QStringLiteral("/3"));

    BrimvalePageController *dots = indicatorFor(R"("○")");
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(dots->type(), 1);
    auto *first = dynamic_cast<ui::Label *>(dots->viewWithTag(BrimvalePageController::kDotTag));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), QStringLiteral("○"));
    // The first dot marks the current page, so it takes the ff0000 current colour rather than the
    // 999999 normal one.
    EXPECT_EQ(first->textColor(), QColor(0xff, 0, 0));
    EXPECT_NE(dots->viewWithTag(BrimvalePageController::kDotTag + 2), nullptr);

    m_guide->scrollerView()->dragTo(QPointF(375 * 2, 0));
    EXPECT_EQ(dots->currentPage(), 2);
}

} // namespace
