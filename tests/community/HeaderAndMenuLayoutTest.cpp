// The community header at the offsets 0 and 80 over a fixture picture, and the post menu sheet,
// lay out at once and quietly (the screen tour shows both: ParallaxHeaderView and
// HelpEachDetaileViewController-menu).
#include "community/common/ParallaxHeaderView.h"
#include "widgets/ListView.h"

#include "SampleImages.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <memory>

using namespace ui;

namespace {

// Decodes a sample image at scale 2; an unknown name gives a null Image, which the test asserts
// against before use.
Image fixturePicture(const QString &name)
{
    const std::optional<server::SampleImages::Image> image = server::SampleImages::image(name);
    return image ? Image(QImage::fromData(image->bytes), 2) : Image();
}

class HeaderAndMenuLayout : public ::testing::Test {
protected:
    // A fixed 375×667 screen keeps sizes the same on every run, and the sink collects each log
    // line so a test can require that layout logged nothing.
    void SetUp() override
    {
        platform::Device::current().setScreenSize(QSizeF(375, 667));
        platform::Scheduler::instance().reset();
        platform::Log::setSink([this](const QString &line) { m_lines.append(line); });
    }

    void TearDown() override
    {
        // The sink is cleared before the fixture is destroyed because its lambda captures this.
        platform::Log::setSink({});
        platform::Scheduler::instance().reset();
        platform::Device::current().resetForTesting();
    }

    std::unique_ptr<Window> makeWindow()
    {
        auto window = std::make_unique<Window>(QSizeF(375, 667));
        auto *root = new View(QRectF(0, 0, 375, 667));
        root->setBackgroundColor(QColor(0xf3, 0xf3, 0xf3));
        window->setRootView(root);
        return window;
    }

    // The first layout may take up to three passes; a second call must need none, so a view that
    // keeps marking itself dirty fails here.
    static void expectSettled(Window &window, const QString &name)
    {
        window.layoutIfNeeded();
        EXPECT_LE(window.lastLayoutPassCount(), 3) << name.toStdString();
        window.layoutIfNeeded();
        EXPECT_EQ(window.lastLayoutPassCount(), 0) << name.toStdString();
    }

    QStringList m_lines;
};

TEST_F(HeaderAndMenuLayout, HeaderAtRestAndScrolled)
{
    const Image picture = fixturePicture(QStringLiteral("generated/photo-750x426-2.png"));
    ASSERT_FALSE(picture.isNull());
    for (const int offset : { 0, 80 }) {
        SCOPED_TRACE(offset);
        std::unique_ptr<Window> window = makeWindow();
        ParallaxHeaderView *header = ParallaxHeaderView::parallaxHeaderViewWithCGSize(QSizeF(375, 213));
        // A frame at y = -offset places the header as if the list had scrolled by offset, e.g. y =
        // -80 for 80, matching the offset given to layoutHeaderViewForScrollViewOffset below.
        header->setFrame(QRectF(0, -offset, 375, 213));
        window->rootView()->addSubview(header);
        // As the home feed fills it: community avatar, name and topic count; no about-me button.
        header->aboutMeBtn()->setHidden(true);
        header->sqView()->setImage(fixturePicture(QStringLiteral("generated/avatar-120x120-3.png")));
        header->sqNameLabel()->setText(QStringLiteral("柏谷社区"));
        header->sqTextLabel()->setText(QStringLiteral("45"));
        header->setHeaderImage(picture);
        header->layoutHeaderViewForScrollViewOffset(QPointF(0, offset));
        expectSettled(*window, QStringLiteral("community-header-%1").arg(offset));
    }
    // Checked once after both offsets, so a log line from either run fails the test.
    EXPECT_TRUE(m_lines.isEmpty()) << m_lines.join(u'\n').toStdString();
}

TEST_F(HeaderAndMenuLayout, PostMenuSheet)
{
    std::unique_ptr<Window> window = makeWindow();
    auto *menu = new ListView({ QStringLiteral("分享帖子"), QStringLiteral("删除帖子"), QStringLiteral("举报帖子"),
                                QStringLiteral("取消") });
    menu->setTag(8967);
    menu->showListViewWithView(window.get());
    // Half a second of virtual time lets whatever showListViewWithView scheduled run before layout
    // is checked.
    platform::Scheduler::instance().advance(0.5);
    expectSettled(*window, QStringLiteral("community-post-menu"));
    EXPECT_TRUE(m_lines.isEmpty()) << m_lines.join(u'\n').toStdString();
}

} // namespace
