/*
 * Tests the constraint layout engine through three front ends: anchors, the block-based maker
 * (make, update, remake) and visual-format strings. Constraints are activated onto views and
 * solved at layoutIfNeeded. The tests check the frames that result from priorities, inequalities,
 * content hugging and compression resistance, and which view stores each constraint. They also
 * check what happens when a view is removed or deleted, how unsatisfiable or cross-tree
 * constraints are reported through the log, when updateConstraints runs, and fitting-size
 * measurement of wrapped labels. Tests that expect reports capture the log through a sink.
 */
#include "platform/controls/Label.h"
#include "platform/layout/ConstraintMaker.h"
#include "platform/layout/LayoutAnchor.h"
#include "platform/layout/VisualFormat.h"
#include "platform/runtime/Log.h"
#include "platform/text/Font.h"
#include "platform/views/View.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include <memory>

using namespace ui;

namespace {

// Collects log lines while it exists, and clears the sink on destruction so that no log call
// reaches a destroyed object.
class LogCapture {
public:
    LogCapture()
    {
        platform::Log::setSink([this](const QString &line) { lines << line; });
    }
    ~LogCapture() { platform::Log::setSink(nullptr); }
    QStringList lines;
};

// Turns off translation of the autoresizing mask so that only explicit constraints place the view.
// It is added to the parent first, because a constraint between views in different trees is
// refused.
View *constrainedChild(View *parent)
{
    auto *view = new View();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(view);
    return view;
}

// Gives the label a fixed 15-point system font, so its intrinsic size depends only on the text.
Label *constrainedLabel(View *parent, const QString &text)
{
    auto *label = new Label();
    label->setFont(Font::systemFont(15));
    label->setText(text);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(label);
    return label;
}

// Compares each component within 0.01, because the solver works in floating point.
void expectRect(const QRectF &actual, const QRectF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 0.01);
    EXPECT_NEAR(actual.y(), expected.y(), 0.01);
    EXPECT_NEAR(actual.width(), expected.width(), 0.01);
    EXPECT_NEAR(actual.height(), expected.height(), 0.01);
}

} // namespace

TEST(ConstraintLayout, AnchorsPlaceSubviewsAtLayoutIfNeeded)
{
    View root(QRectF(0, 0, 320, 480));
    View *box = constrainedChild(&root);
    // Width is 320 - 10 - 30 = 280, and the height is half of it, 140.
    LayoutConstraint::activate({
        box->leftAnchor().constraintEqualTo(root.leftAnchor(), 10),
        box->topAnchor().constraintEqualTo(root.topAnchor(), 20),
        box->rightAnchor().constraintEqualTo(root.rightAnchor(), -30),
        box->heightAnchor().constraintEqualTo(box->widthAnchor(), 0.5, 0),
    });
    root.layoutIfNeeded();
    expectRect(box->frame(), QRectF(10, 20, 280, 140));
    // A centred view inside the box: frames are relative to the superview.
    View *dot = constrainedChild(box);
    // Frames are relative to the box, so the centred 10x10 dot lands at ((280 - 10) / 2, (140 -
    // 10) / 2) = (135, 65).
    LayoutConstraint::activate({
        dot->centerXAnchor().constraintEqualTo(box->centerXAnchor()),
        dot->centerYAnchor().constraintEqualTo(box->centerYAnchor()),
        dot->widthAnchor().constraintEqualToConstant(10),
        dot->heightAnchor().constraintEqualToConstant(10),
    });
    root.layoutIfNeeded();
    expectRect(dot->frame(), QRectF(135, 65, 10, 10));
    // A constraint is stored on the closest view that contains every view it mentions. The dot's
    // own size lives on the dot, and the centre constraints live on the box.
    EXPECT_EQ(dot->constraints().size(), 2u); // its own width and height
    EXPECT_EQ(box->constraints().size(), 3u); // the box's height and the dot's centre
}

TEST(ConstraintLayout, OptionalConstraintYieldsToRequired)
{
    View root(QRectF(0, 0, 320, 100));
    View *box = constrainedChild(&root);
    makeConstraints(box, [&](ConstraintMaker &make) {
        // One chained call binds both left and top to the root.
        make.left().top().equalTo(&root);
        make.height().equalTo(10);
        // The wanted 200 at priority 750 yields to the required at-most-120, so the width solves
        // to 120.
        make.width().equalTo(200).priority(750);
        make.width().lessThanOrEqualTo(120);
    });
    root.layoutIfNeeded();
    EXPECT_NEAR(box->width(), 120, 0.01);
}

TEST(ConstraintLayout, GreaterAndLessThanOrEqualBoundAnOptionalWidth)
{
    struct Case {
        double wanted;
        double expected;
    };
    // A wanted 10 is raised to the minimum of 40, 70 fits between the bounds, and 300 is cut to
    // the maximum of 100.
    for (const Case &c : { Case { 10, 40 }, Case { 70, 70 }, Case { 300, 100 } }) {
        View root(QRectF(0, 0, 320, 100));
        View *box = constrainedChild(&root);
        makeConstraints(box, [&](ConstraintMaker &make) {
            make.left().top().equalTo(&root);
            make.height().equalTo(10);
            make.width().greaterThanOrEqualTo(40);
            make.width().lessThanOrEqualTo(100);
            make.width().equalTo(c.wanted).priority(500);
        });
        root.layoutIfNeeded();
        EXPECT_NEAR(box->width(), c.expected, 0.01) << c.wanted;
    }
}

TEST(ConstraintLayout, ChangingAConstantMovesTheViewAtTheNextLayout)
{
    View root(QRectF(0, 0, 320, 100));
    View *box = constrainedChild(&root);
    LayoutConstraintPtr leading;
    makeConstraints(box, [&](ConstraintMaker &make) {
        // constraint() hands back the constraint just made, so its constant can be changed later.
        leading = make.left().equalTo(&root).offset(10).constraint();
        make.top().equalTo(&root);
        make.size().equalTo(QSizeF(50, 20));
    });
    root.layoutIfNeeded();
    EXPECT_NEAR(box->frame().x(), 10, 0.01);
    ASSERT_TRUE(leading);
    leading->setConstant(70);
    // Changing a constant only marks the root for layout; the frame moves at the next
    // layoutIfNeeded.
    EXPECT_TRUE(root.needsLayout());
    root.layoutIfNeeded();
    EXPECT_NEAR(box->frame().x(), 70, 0.01);
    leading->setConstant(-5);
    root.layoutIfNeeded();
    // Negative constants are allowed and put the box partly outside its superview.
    EXPECT_NEAR(box->frame().x(), -5, 0.01);
}

TEST(ConstraintLayout, UpdateChangesConstantsAndRemakeReplacesConstraints)
{
    View root(QRectF(0, 0, 320, 100));
    View *box = constrainedChild(&root);
    auto install = [&](auto function, double left, double width) {
        function(box, [&](ConstraintMaker &make) {
            make.left().equalTo(&root).offset(left);
            make.top().equalTo(&root);
            make.width().equalTo(width);
            make.height().equalTo(20);
        });
    };
    install(makeConstraints, 10, 50);
    const auto before = root.constraints().size() + box->constraints().size();
    // updateConstraints finds the constraints it matches and changes their constants instead of
    // adding new ones, so the count below stays the same.
    install(ui::updateConstraints, 30, 60);
    root.layoutIfNeeded();
    expectRect(box->frame(), QRectF(30, 0, 60, 20));
    EXPECT_EQ(root.constraints().size() + box->constraints().size(), before);
    // remake drops the box's earlier constraints. Bound to the 320x100 root's right and bottom at
    // 40x40, the box lands at (280, 60).
    remakeConstraints(box, [&](ConstraintMaker &make) {
        make.right().bottom().equalTo(&root);
        make.size().equalTo(QSizeF(40, 40));
    });
    root.layoutIfNeeded();
    expectRect(box->frame(), QRectF(280, 60, 40, 40));
    EXPECT_EQ(root.constraints().size() + box->constraints().size(), 4u);
}

TEST(ConstraintLayout, EdgesWithInsetsAndDeactivation)
{
    View root(QRectF(0, 0, 200, 100));
    View *box = constrainedChild(&root);
    const auto made = makeConstraints(box, [&](ConstraintMaker &make) {
        // Insets of top 5, left 10, bottom 15, right 20 give width 200 - 10 - 20 = 170 and height
        // 100 - 5 - 15 = 80.
        make.edges().equalTo(&root).insets(EdgeInsets(5, 10, 15, 20));
    });
    root.layoutIfNeeded();
    expectRect(box->frame(), QRectF(10, 5, 170, 80));
    EXPECT_EQ(made.size(), 4u);
    // Deactivation removes all four from the root and marks each one inactive.
    LayoutConstraint::deactivate(made);
    EXPECT_TRUE(root.constraints().empty());
    EXPECT_FALSE(made.front()->isActive());
}

TEST(ConstraintLayout, LowerHuggingLabelStretchesAndLowerCompressionLabelShrinks)
{
    View root(QRectF(0, 0, 300, 50));
    Label *name = constrainedLabel(&root, QStringLiteral("Name"));
    Label *value = constrainedLabel(&root, QStringLiteral("Value"));
    VisualFormat::install(&root, QStringLiteral("H:|[name][value]|"), VisualFormat::Metrics(),
                          { { QStringLiteral("name"), name }, { QStringLiteral("value"), value } });
    VisualFormat::install(&root, QStringLiteral("V:|[name]"), VisualFormat::Metrics(), { { QStringLiteral("name"), name } });
    VisualFormat::install(&root, QStringLiteral("V:|[value]"), VisualFormat::Metrics(), { { QStringLiteral("value"), value } });
    // Hugging 251 beats value's default 250, so name keeps its text width and value stretches over
    // the rest of the 300.
    name->setContentHuggingPriority(251, LayoutAxis::Horizontal);
    root.layoutIfNeeded();
    EXPECT_NEAR(name->width(), name->intrinsicContentSize().width(), 0.01);
    EXPECT_NEAR(value->width(), 300 - name->intrinsicContentSize().width(), 0.01);

    // Too long for the row together: the one with the lower compression resistance gives way.
    name->setText(QString(20, QLatin1Char('n')));
    value->setText(QString(20, QLatin1Char('v')));
    // 700 is below name's default of 750, so value is squeezed to 300 minus name's width.
    value->setContentCompressionResistancePriority(700, LayoutAxis::Horizontal);
    root.layoutIfNeeded();
    const double nameWidth = name->intrinsicContentSize().width();
    ASSERT_GT(nameWidth + value->intrinsicContentSize().width(), 300);
    ASSERT_LT(nameWidth, 300);
    EXPECT_NEAR(name->width(), nameWidth, 0.01);
    EXPECT_NEAR(value->width(), 300 - nameWidth, 0.01);
    // The other way round.
    value->setContentCompressionResistancePriority(750, LayoutAxis::Horizontal);
    name->setContentCompressionResistancePriority(700, LayoutAxis::Horizontal);
    root.layoutIfNeeded();
    EXPECT_NEAR(value->width(), value->intrinsicContentSize().width(), 0.01);
    EXPECT_NEAR(name->width(), 300 - value->intrinsicContentSize().width(), 0.01);
    // Only the horizontal priorities changed; the vertical ones keep the defaults of 750 and 250.
    EXPECT_EQ(name->contentCompressionResistancePriority(LayoutAxis::Vertical), 750);
    EXPECT_EQ(name->contentHuggingPriority(LayoutAxis::Vertical), 250);
}

TEST(ConstraintLayout, RemovingAViewRemovesTheConstraintsThatInvolveIt)
{
    View root(QRectF(0, 0, 320, 100));
    View *first = constrainedChild(&root);
    View *second = constrainedChild(&root);
    makeConstraints(first, [&](ConstraintMaker &make) {
        make.left().top().equalTo(&root).offset(10);
        make.size().equalTo(QSizeF(50, 50));
    });
    makeConstraints(second, [&](ConstraintMaker &make) {
        // The optional gap puts second at 10 + 50 + 8 = 68. The required at-least-2 is the only
        // left bound that remains once first is gone.
        make.left().equalTo(first->rightAnchor()).offset(8).priority(750);
        make.left().greaterThanOrEqualTo(&root).offset(2);
        make.top().equalTo(first);
        make.size().equalTo(QSizeF(20, 20));
    });
    root.layoutIfNeeded();
    EXPECT_NEAR(second->frame().x(), 68, 0.01);
    const auto before = root.constraints().size();
    first->removeFromSuperview();
    EXPECT_EQ(root.constraints().size(), before - 4); // first's left and top, second's left and top
    EXPECT_EQ(first->constraints().size(), 2u); // its own size stays with it
    for (const auto &constraint : root.constraints())
        EXPECT_FALSE(constraint->involves(first));
    root.layoutIfNeeded();
    EXPECT_NEAR(second->frame().x(), 2, 0.01);
    // removeFromSuperview left first outside any tree, so the test must delete it.
    delete first;
}

TEST(ConstraintLayout, DeletedViewsConstraintsAreDropped)
{
    View root(QRectF(0, 0, 320, 100));
    View *first = constrainedChild(&root);
    View *second = constrainedChild(&root);
    LayoutConstraint::activate({ second->leftAnchor().constraintEqualTo(first->rightAnchor(), 5),
                                 first->widthAnchor().constraintEqualToConstant(30) });
    // Deleting first drops the constraint that relates it to second, and first's own width goes
    // with it, which leaves none on the root.
    delete first;
    root.layoutIfNeeded();
    EXPECT_TRUE(root.constraints().empty());
}

TEST(ConstraintLayout, FramePlacedViewTakesPartWithItsFrame)
{
    View root(QRectF(0, 0, 320, 200));
    // Placed by frame, not by constraints, this view's frame takes part in the solve as a fixed
    // value: below starts at 30 + 20 + 4 = 54.
    auto *placed = new View(QRectF(40, 30, 100, 20));
    root.addSubview(placed);
    View *below = constrainedChild(&root);
    makeConstraints(below, [&](ConstraintMaker &make) {
        make.top().equalTo(placed->bottomAnchor()).offset(4);
        make.left().right().equalTo(placed);
        make.height().equalTo(10);
    });
    root.layoutIfNeeded();
    expectRect(below->frame(), QRectF(40, 54, 100, 10));
    expectRect(placed->frame(), QRectF(40, 30, 100, 20));
    // A frame change alone does not mark the root, so setNeedsLayout is called. The new top is 100
    // + 20 + 4 = 124, and the width is 60.
    placed->setFrame(QRectF(0, 100, 60, 20));
    root.setNeedsLayout();
    root.layoutIfNeeded();
    expectRect(below->frame(), QRectF(0, 124, 60, 10));
}

TEST(ConstraintLayout, UnsatisfiableRequiredConstraintIsReportedWithItsViews)
{
    LogCapture log;
    View root(QRectF(0, 0, 320, 100));
    View *box = constrainedChild(&root);
    box->setObjectName(QStringLiteral("badge"));
    makeConstraints(box, [&](ConstraintMaker &make) {
        make.left().top().equalTo(&root);
        make.width().equalTo(50);
        make.height().equalTo(20);
    });
    // A second required width of 80 contradicts the active 50. It is left out, and one log line
    // names the view's objectName and "width == 80".
    auto conflicting = box->widthAnchor().constraintEqualToConstant(80);
    conflicting->setActive(true);
    root.layoutIfNeeded();
    EXPECT_NEAR(box->width(), 50, 0.01);
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines.first().contains(QStringLiteral("badge"))) << log.lines.first().toStdString();
    EXPECT_TRUE(log.lines.first().contains(QStringLiteral("width == 80")));
    // Later passes do not report it again; removing it leaves a working layout.
    root.setNeedsLayout();
    root.layoutIfNeeded();
    EXPECT_EQ(log.lines.size(), 1);
    // Once the conflict is deactivated the layout holds without it, and nothing more is logged.
    conflicting->setActive(false);
    root.layoutIfNeeded();
    EXPECT_NEAR(box->width(), 50, 0.01);
}

// A width held both by the edges and by an equal-width constraint: their constants change
// together, and each change alone would break the others.
TEST(ConstraintLayout, RepeatedRequiredConstraintsChangeTogether)
{
    LogCapture log;
    View root(QRectF(0, 0, 320, 100));
    View *box = constrainedChild(&root);
    LayoutConstraintPtr leading, width;
    makeConstraints(box, [&](ConstraintMaker &make) {
        leading = make.left().equalTo(&root).offset(10).constraint();
        make.right().equalTo(&root).offset(-10);
        // root.width - 20 equals the width that the left 10 and right -10 already give, so this
        // constraint repeats the edges.
        width = make.width().equalTo(&root).offset(-20).constraint();
        make.top().equalTo(&root);
        make.height().equalTo(20);
    });
    root.layoutIfNeeded();
    expectRect(box->frame(), QRectF(10, 0, 300, 20));
    leading->setConstant(20);
    // Left 20 and width 320 - 30 = 290 end at 310, which agrees with right -10, so no conflict is
    // logged.
    width->setConstant(-30);
    root.layoutIfNeeded();
    expectRect(box->frame(), QRectF(20, 0, 290, 20));
    width->setConstant(-10);
    // Width 310 with left 0 also ends at 310.
    leading->setConstant(0);
    root.layoutIfNeeded();
    expectRect(box->frame(), QRectF(0, 0, 310, 20));
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join(QLatin1Char('\n')).toStdString();
    // A change nothing else agrees with is reported and left out; the others hold the box.
    leading->setConstant(50);
    root.layoutIfNeeded();
    expectRect(box->frame(), QRectF(0, 0, 310, 20));
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines.first().contains(QStringLiteral(".left + 50"))) << log.lines.first().toStdString();
    // Back to a constant that agrees: the box stays put and no second report appears.
    leading->setConstant(0);
    root.layoutIfNeeded();
    EXPECT_EQ(log.lines.size(), 1);
    // Without the equal width, the edges alone hold the box.
    width->setActive(false);
    // With the equal width off, left 0 and right -10 on a 200-wide root give width 190.
    root.setFrame(QRectF(0, 0, 200, 100));
    root.layoutIfNeeded();
    expectRect(box->frame(), QRectF(0, 0, 190, 20));
}

TEST(ConstraintLayout, ViewsInDifferentTreesAreReported)
{
    LogCapture log;
    View a;
    View b;
    // a and b share no ancestor, so activation is refused, the constraint stays inactive and one
    // line is logged.
    auto constraint = a.leftAnchor().constraintEqualTo(b.leftAnchor());
    constraint->setActive(true);
    EXPECT_FALSE(constraint->isActive());
    EXPECT_EQ(log.lines.size(), 1);
}

namespace {

// Counts its updateConstraints passes. The first pass adds a child inset by 5 on every edge, and
// each pass then hands on to View's own method.
class SelfConstrainingView : public View {
public:
    int updates { 0 };
    View *child { nullptr };
    void updateConstraints() override
    {
        if (!child) {
            child = new View();
            child->setTranslatesAutoresizingMaskIntoConstraints(false);
            addSubview(child);
            makeConstraints(child, [this](ConstraintMaker &make) {
                make.edges().equalTo(this).inset(5);
            });
        }
        ++updates;
        View::updateConstraints();
    }
};

} // namespace

TEST(ConstraintLayout, UpdateConstraintsRunsBeforeTheSolveWhenMarked)
{
    View root(QRectF(0, 0, 100, 100));
    auto *custom = new SelfConstrainingView();
    custom->setTranslatesAutoresizingMaskIntoConstraints(false);
    root.addSubview(custom);
    makeConstraints(custom, [&](ConstraintMaker &make) { make.edges().equalTo(&root); });
    root.layoutIfNeeded();
    ASSERT_TRUE(custom->child);
    // A newly added view is marked, so the first layout pass runs updateConstraints exactly once.
    EXPECT_EQ(custom->updates, 1);
    custom->layoutIfNeeded();
    // The child's constraints give 100 - 2 * 5 = 90 on each side at (5, 5).
    expectRect(custom->child->frame(), QRectF(5, 5, 90, 90));
    root.setNeedsLayout();
    root.layoutIfNeeded();
    // setNeedsLayout alone does not run updateConstraints again; only setNeedsUpdateConstraints
    // does, as the next lines show.
    EXPECT_EQ(custom->updates, 1);
    custom->setNeedsUpdateConstraints();
    custom->updateConstraintsIfNeeded();
    EXPECT_EQ(custom->updates, 2);
}

TEST(ConstraintLayout, FittingSizeWrapsAMultiLineLabelAtItsSolvedWidth)
{
    View content(QRectF(0, 0, 320, 44));
    const QString text = QStringLiteral("这是一个很长的标题，在三百二十点宽的屏幕上需要折成好几行才能完整显示出来");
    Label *title = constrainedLabel(&content, text);
    title->setNumberOfLines(0);
    VisualFormat::install(&content, QStringLiteral("H:|-10-[title]-10-|"), VisualFormat::Metrics(),
                          { { QStringLiteral("title"), title } });
    VisualFormat::install(&content, QStringLiteral("V:|-12-[title]-12-|"), VisualFormat::Metrics(),
                          { { QStringLiteral("title"), title } });
    // The width is held at 320 as required, and the height is left free at the fitting level. The
    // label therefore wraps at 320 - 10 - 10 = 300, and the height is the wrapped text plus 12 +
    // 12 = 24.
    const QSizeF fitted = content.systemLayoutSizeFittingSize(QSizeF(320, 0), LayoutPriority::Required,
                                                              LayoutPriority::FittingSizeLevel);
    const QSizeF wrapped = Label::measure(text, title->font(), 300);
    // Guards that the text really takes more lines at 300 than the measure at width 0 gives, so
    // the height check below tests wrapping.
    ASSERT_GT(wrapped.height(), Label::measure(text, title->font(), 0).height());
    EXPECT_NEAR(fitted.width(), 320, 0.01);
    EXPECT_NEAR(fitted.height(), wrapped.height() + 24, 0.01);
    // The fitting computation leaves the frames alone.
    EXPECT_NEAR(content.height(), 44, 0.01);
    // A narrower target wraps at the narrower width.
    const QSizeF narrow = content.systemLayoutSizeFittingSize(QSizeF(200, 0), LayoutPriority::Required,
                                                              LayoutPriority::FittingSizeLevel);
    // A 200 target leaves 200 - 20 = 180 for the label, and the text wraps at that width.
    EXPECT_NEAR(narrow.height(), Label::measure(text, title->font(), 180).height() + 24, 0.01);
    // A new text gives the height of the new text.
    title->setText(QStringLiteral("短标题"));
    const QSizeF shortFit = content.systemLayoutSizeFittingSize(QSizeF(320, 0), LayoutPriority::Required,
                                                                LayoutPriority::FittingSizeLevel);
    // The short text is measured at the same 300 width; a new fit takes the new text's height, not
    // the old one.
    EXPECT_NEAR(shortFit.height(), Label::measure(QStringLiteral("短标题"), title->font(), 300).height() + 24, 0.01);
}
