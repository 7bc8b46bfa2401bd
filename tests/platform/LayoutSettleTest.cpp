// A window's layout must settle in a few passes. Two trees that used to keep it busy: a row
// that gives its wrapping label the same width on every layout, and a view that asks for
// layout again every time it is laid out, both deep in the tree. Each fixture stops on its own
// after many layouts, so a regression fails here instead of hanging.
#include "platform/controls/Label.h"
#include "platform/layout/LayoutAnchor.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Log.h"
#include "platform/text/Font.h"
#include "platform/views/View.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

constexpr int kGuard = 2000;

// A row like a list cell's extension row: a label pinned to its edges by constraints whose
// wrap width the row sets again on every layout.
class WrappingRow : public View {
public:
    WrappingRow()
    {
        label = new Label();
        label->setFont(Font::systemFont(11));
        label->setNumberOfLines(2);
        label->setText(QStringLiteral("新华社记者报道：城市更新和冬季供暖保障工作"));
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(label);
        LayoutConstraint::activate({ label->leftAnchor().constraintEqualTo(leftAnchor()),
                                     label->rightAnchor().constraintEqualTo(rightAnchor()),
                                     label->topAnchor().constraintEqualTo(topAnchor()) });
    }
    QString className() const override { return QStringLiteral("WrappingRow"); }
    void layoutSubviews() override
    {
        if (++layouts < kGuard)
            label->setPreferredMaxLayoutWidth(wrapWidth);
    }

    Label *label;
    double wrapWidth { 120 };
    int layouts { 0 };
};

// Never content with its layout.
class RestlessView : public View {
public:
    using View::View;
    QString className() const override { return QStringLiteral("RestlessView"); }
    void layoutSubviews() override
    {
        if (++layouts < kGuard)
            setNeedsLayout();
    }
    int layouts { 0 };
};

// `depth` plain views, each inside the one before, under the window's root; the deepest one.
View *nest(Window &window, int depth)
{
    auto *root = new View();
    window.setRootView(root);
    View *parent = root;
    for (int i = 0; i < depth; ++i) {
        auto *level = new View(QRectF(0, 0, 300, 200));
        parent->addSubview(level);
        parent = level;
    }
    return parent;
}

} // namespace

TEST(LayoutSettle, RowSettingItsLabelsSameWrapWidthSettlesDeepInTheTree)
{
    Window window(QSizeF(320, 480));
    View *deepest = nest(window, 7);
    auto *row = new WrappingRow();
    row->setFrame(QRectF(10, 10, 280, 60));
    deepest->addSubview(row);

    window.layoutIfNeeded();
    EXPECT_LE(window.lastLayoutPassCount(), 3);
    EXPECT_LE(row->layouts, 3);
    EXPECT_EQ(row->label->frame().width(), 280);
    EXPECT_GT(row->label->frame().height(), 0);

    // Nothing changed: the next layout has nothing to do.
    const int before = row->layouts;
    window.layoutIfNeeded();
    EXPECT_EQ(window.lastLayoutPassCount(), 0);
    EXPECT_EQ(row->layouts, before);
}

TEST(LayoutSettle, SameWrapWidthDoesNotAskForLayout)
{
    auto *parent = new View(QRectF(0, 0, 200, 100));
    auto *label = new Label();
    label->setPreferredMaxLayoutWidth(120);
    label->setNumberOfLines(0);
    label->setFont(Font::systemFont(12));
    parent->addSubview(label);
    parent->layoutIfNeeded();
    ASSERT_FALSE(parent->needsLayout());

    label->setPreferredMaxLayoutWidth(120);
    label->setNumberOfLines(0);
    label->setFont(Font::systemFont(12));
    EXPECT_FALSE(parent->needsLayout());
    label->setPreferredMaxLayoutWidth(140);
    EXPECT_TRUE(parent->needsLayout());
    delete parent;
}

TEST(LayoutSettle, ViewThatNeverSettlesStopsAfterABoundedNumberOfPassesAndIsReported)
{
    QStringList lines;
    platform::Log::setSink([&lines](const QString &line) { lines.append(line); });
    Window window(QSizeF(320, 480));
    View *deepest = nest(window, 8);
    auto *restless = new RestlessView(QRectF(0, 0, 100, 100));
    deepest->addSubview(restless);

    window.layoutIfNeeded();
    platform::Log::setSink(nullptr);
    // Rounds per level would multiply with the depth (thousands of layouts); the passes count
    // over the whole tree.
    EXPECT_LE(window.lastLayoutPassCount(), 8);
    EXPECT_LE(restless->layouts, 8);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().contains(QStringLiteral("RestlessView"))) << lines.last().toStdString();
}
