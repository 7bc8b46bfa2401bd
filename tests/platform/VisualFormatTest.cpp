/*
 * Checks VisualFormat, which turns visual-format strings into layout constraints between the named
 * views in m_views, resolving names through metrics. install adds the constraints to the container
 * and returns them; constraints() only returns them, inactive. The fixture's container is 320 by
 * 200. add() makes a subview with autoresizing translation off and registers it by name.
 * LogCapture sends log lines to a list while it lives, so parse errors can be counted.
 */
#include "platform/layout/VisualFormat.h"
#include "platform/runtime/Log.h"
#include "platform/views/View.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

using namespace ui;

namespace {

class LogCapture {
public:
    LogCapture()
    {
        // Lines are kept until the destructor resets the sink to nullptr.
        platform::Log::setSink([this](const QString &line) { lines << line; });
    }
    ~LogCapture() { platform::Log::setSink(nullptr); }
    QStringList lines;
};

class VisualFormatFixture : public ::testing::Test {
protected:
    View *add(const QString &name)
    {
        auto *view = new View();
        // Autoresizing is turned off so the parsed constraints alone decide the frame.
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        m_container.addSubview(view);
        m_views[name] = view;
        return view;
    }
    std::vector<LayoutConstraintPtr> install(const QString &format)
    {
        return VisualFormat::install(&m_container, format, m_metrics, m_views);
    }

    View m_container { QRectF(0, 0, 320, 200) };
    VisualFormat::Views m_views;
    VisualFormat::Metrics m_metrics { { QStringLiteral("paddingLeft"), 10 },
                                      { QStringLiteral("paddingRight"), 10 },
                                      { QStringLiteral("paddingTop"), 12 },
                                      { QStringLiteral("paddingBottom"), 14 } };
};

} // namespace

TEST_F(VisualFormatFixture, PictureAndTitleRowWithMetricsAndStandardSpace)
{
    View *picture = add(QStringLiteral("_imgvIndexPic"));
    View *title = add(QStringLiteral("_lblTitle"));
    const auto made = install(QStringLiteral("H:|-(paddingLeft)-[_imgvIndexPic(80)]-[_lblTitle]-(paddingRight)-|"));
    // The four relations are the leading gap, the 80 width, the standard gap and the trailing gap;
    // the title gets no width of its own.
    ASSERT_EQ(made.size(), 4u);
    install(QStringLiteral("V:|[_imgvIndexPic(60)]"));
    install(QStringLiteral("V:|[_lblTitle(20)]"));
    m_container.layoutIfNeeded();
    EXPECT_NEAR(picture->frame().x(), 10, 0.01);
    EXPECT_NEAR(picture->width(), 80, 0.01);
    // 10 + 80 + a standard 8 gives 98, and the width is 320 - 98 - 10 = 212.
    EXPECT_NEAR(title->frame().x(), 98, 0.01);
    EXPECT_NEAR(title->width(), 212, 0.01);
}

TEST_F(VisualFormatFixture, ConstraintsCarryRelationsAndPriorities)
{
    add(QStringLiteral("a"));
    // Constraints come out in order: both height bounds, the top gap, then the bottom gap.
    const auto made = VisualFormat::constraints(QStringLiteral("V:|-(paddingTop)-[a(>=20,<=40@600)]-(>=paddingBottom@750)-|"),
                                                VisualFormat::NoOptions, m_metrics, m_views);
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[0]->firstAttribute(), LayoutAttribute::Height);
    EXPECT_EQ(made[0]->relation(), LayoutRelation::GreaterThanOrEqual);
    // A bound without an explicit priority is required.
    EXPECT_EQ(made[0]->constant(), 20);
    EXPECT_EQ(made[1]->relation(), LayoutRelation::LessThanOrEqual);
    EXPECT_EQ(made[1]->priority(), 600);
    EXPECT_EQ(made[2]->firstItem(), m_views[QStringLiteral("a")]);
    EXPECT_EQ(made[2]->firstAttribute(), LayoutAttribute::Top);
    EXPECT_EQ(made[2]->secondItem(), &m_container);
    EXPECT_EQ(made[2]->constant(), 12);
    // The trailing superview edge relates to the view: superview.bottom >= a.bottom + 14 @750.
    EXPECT_EQ(made[3]->firstItem(), &m_container);
    EXPECT_EQ(made[3]->firstAttribute(), LayoutAttribute::Bottom);
    EXPECT_EQ(made[3]->relation(), LayoutRelation::GreaterThanOrEqual);
    EXPECT_EQ(made[3]->secondItem(), m_views[QStringLiteral("a")]);
    EXPECT_EQ(made[3]->constant(), 14);
    EXPECT_EQ(made[3]->priority(), 750);
    for (const auto &constraint : made)
        EXPECT_FALSE(constraint->isActive());
}

TEST_F(VisualFormatFixture, EqualWidthsDecimalSizeWithPriorityAndStandardSpaces)
{
    View *leading = add(QStringLiteral("_imgvLeading"));
    View *center = add(QStringLiteral("_imgvCenter"));
    View *trailing = add(QStringLiteral("_imgvTrailing"));
    install(QStringLiteral("H:|-(paddingLeft)-[_imgvLeading(94.67@750)]-[_imgvCenter(==_imgvLeading)]-"
                           "[_imgvTrailing(==_imgvLeading)]-(paddingRight)-|"));
    // The vertical formats fix each height, so the layout has a single solution.
    install(QStringLiteral("V:|[_imgvLeading(10)]"));
    install(QStringLiteral("V:|[_imgvCenter(10)]"));
    install(QStringLiteral("V:|[_imgvTrailing(10)]"));
    m_container.layoutIfNeeded();
    // 300 - 16 shared by three: the required chain beats the 750 width.
    const double w = (300.0 - 16.0) / 3.0;
    EXPECT_NEAR(leading->width(), w, 1e-6);
    EXPECT_NEAR(center->width(), w, 1e-6);
    EXPECT_NEAR(trailing->width(), w, 1e-6);
    EXPECT_NEAR(center->frame().x(), 10 + w + 8, 1e-6);
    // The trailing edge sits 10 in from 320.
    EXPECT_NEAR(trailing->frame().right(), 310, 1e-6);
}

TEST_F(VisualFormatFixture, FlushViewsDownToTheSuperviewBottom)
{
    View *panel = add(QStringLiteral("_viewContentBackground"));
    View *separator = add(QStringLiteral("_viewSeparator"));
    install(QStringLiteral("V:|[_viewContentBackground][_viewSeparator(1)]|"));
    install(QStringLiteral("H:|[_viewContentBackground]|"));
    install(QStringLiteral("H:|-(15)-[_viewSeparator]|"));
    m_container.layoutIfNeeded();
    EXPECT_NEAR(panel->frame().y(), 0, 0.01);
    // The 1-point separator runs flush to the bottom, leaving 200 - 1 = 199 for the panel above
    // it.
    EXPECT_NEAR(panel->height(), 199, 0.01);
    EXPECT_NEAR(separator->frame().y(), 199, 0.01);
    EXPECT_NEAR(separator->height(), 1, 0.01);
    EXPECT_NEAR(separator->frame().x(), 15, 0.01);
}

TEST_F(VisualFormatFixture, OptionalGapGivesWayToTheRequiredOnes)
{
    View *panel = add(QStringLiteral("_viewContentBackground"));
    View *separator = add(QStringLiteral("_viewSeparator"));
    install(QStringLiteral("V:|[_viewContentBackground(150)]-(0@500)-[_viewSeparator(2)]|"));
    m_container.layoutIfNeeded();
    EXPECT_NEAR(panel->height(), 150, 0.01);
    // The required 150 height, the 2 height and the flush bottom fix the separator at 200 - 2 =
    // 198. The zero gap at priority 500, which would put it at 150, grows to 48 instead.
    EXPECT_NEAR(separator->frame().y(), 198, 0.01);
}

TEST_F(VisualFormatFixture, MetricsFromAVariantMapAndAlignmentOptions)
{
    View *a = add(QStringLiteral("a"));
    View *b = add(QStringLiteral("b"));
    QVariantMap metrics { { QStringLiteral("gap"), 15 }, { QStringLiteral("side"), 30.5 } };
    // Bare metric names without parentheses also resolve. The alignment options tie b's top and
    // bottom to a's, giving b its vertical placement without a format of its own.
    VisualFormat::install(&m_container, QStringLiteral("H:|-gap-[a(side)]-gap-[b(==a)]"), metrics, m_views,
                          VisualFormat::AlignAllTop | VisualFormat::AlignAllBottom);
    VisualFormat::install(&m_container, QStringLiteral("V:|-(5)-[a(20)]"), metrics, m_views);
    m_container.layoutIfNeeded();
    EXPECT_NEAR(a->frame().x(), 15, 0.01);
    // 15 + 30.5 + 15 = 60.5.
    EXPECT_NEAR(b->frame().x(), 60.5, 0.01);
    EXPECT_NEAR(b->width(), 30.5, 0.01);
    EXPECT_NEAR(b->frame().y(), 5, 0.01);
    EXPECT_NEAR(b->height(), 20, 0.01);
}

TEST_F(VisualFormatFixture, MalformedFormatsAreReportedAndMakeNothing)
{
    add(QStringLiteral("a"));
    // In order: an unknown view, an unknown metric, an unclosed bracket, a relation with no value,
    // text after the edge, an unknown orientation, a priority of 2000, and an empty format.
    const QStringList bad {
        QStringLiteral("H:|-[missing]-|"),
        QStringLiteral("H:|-(unknownMetric)-[a]"),
        QStringLiteral("H:|-[a"),
        QStringLiteral("H:|-[a(>=)]"),
        QStringLiteral("H:[a]-|x"),
        QStringLiteral("X:[a]"),
        QStringLiteral("H:|-[a(10@2000)]"),
        QString(),
    };
    for (const QString &format : bad) {
        // A fresh capture per format, so each bad format must log exactly one line.
        LogCapture log;
        EXPECT_TRUE(install(format).empty()) << format.toStdString();
        ASSERT_EQ(log.lines.size(), 1) << format.toStdString();
        EXPECT_TRUE(log.lines.first().startsWith(QStringLiteral("Unable to parse constraint format")));
    }
    // Nothing was added to the container by any of the failed installs.
    EXPECT_TRUE(m_container.constraints().empty());
}

TEST(VisualFormat, SuperviewEdgeWithoutASuperviewIsAnError)
{
    LogCapture log;
    View orphan;
    // The | edges need a superview, and the lone view has none, so nothing is made and one error
    // is logged.
    EXPECT_TRUE(VisualFormat::constraints(QStringLiteral("H:|[v]|"), 0, VisualFormat::Metrics(),
                                          { { QStringLiteral("v"), &orphan } })
                    .empty());
    EXPECT_EQ(log.lines.size(), 1);
}
