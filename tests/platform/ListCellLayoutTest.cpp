// List cells and the navigation bar built only from their constraints, on a 320-point screen:
// the sizes and row heights must come out of the solver as the list styles describe them.
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/layout/ConstraintMaker.h"
#include "platform/layout/LayoutAnchor.h"
#include "platform/layout/VisualFormat.h"
#include "platform/text/Font.h"
#include "platform/views/View.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ui;

namespace {

// Used both as the fitting width and as the width of every laid-out frame.
constexpr double kScreenWidth = 320;

// Defaults give 10-point paddings, no margins, a 1-point divider and a 14-point extension. lineNum
// is passed to setNumberOfLines.
struct CellStyle {
    double marginLeft { 0 };
    double marginRight { 0 };
    double paddingTop { 10 };
    double paddingLeft { 10 };
    double paddingBottom { 10 };
    double paddingRight { 10 };
    double dividerHeight { 1 };
    double titleSize { 16 };
    int lineNum { 0 };
    double extensionHeight { 14 };
};

// The frame every list cell shares: the content view (placed by frame), the panel with its
// title and extension rows, and the divider under the panel.
class CellFrame {
public:
    // Builds content → panel → title and extension, with the separator as a sibling of the panel.
    // Vertical hugging and compression resistance at 1000 hold the panel and title at their own
    // heights instead of absorbing slack.
    explicit CellFrame(const CellStyle &style) : m_style(style)
    {
        panel = make<ImageView>(&content);
        panel->setContentHuggingPriority(1000, LayoutAxis::Vertical);
        panel->setContentCompressionResistancePriority(1000, LayoutAxis::Vertical);
        title = make<Label>(panel);
        title->setFont(Font::systemFont(style.titleSize));
        title->setNumberOfLines(style.lineNum);
        title->setLineBreakMode(LineBreakMode::WordWrapping);
        title->setLineSpacing(3);
        title->setContentHuggingPriority(1000, LayoutAxis::Vertical);
        title->setContentCompressionResistancePriority(1000, LayoutAxis::Vertical);
        separator = make<Label>(&content);
        extension = make<View>(panel);
        // The extension rows' own constraints make it this tall.
        makeConstraints(extension, [&](ConstraintMaker &m) { m.height().equalTo(style.extensionHeight); });

        // Named values the visual format strings refer to. `left` and `right` are the separator's
        // zero insets, and `height` is the divider height.
        metrics = {
            { QStringLiteral("marginLeft"), style.marginLeft },
            { QStringLiteral("marginRight"), style.marginRight },
            { QStringLiteral("left"), 0 },
            { QStringLiteral("right"), 0 },
            { QStringLiteral("height"), style.dividerHeight },
            { QStringLiteral("paddingTop"), style.paddingTop },
            { QStringLiteral("paddingLeft"), style.paddingLeft },
            { QStringLiteral("paddingBottom"), style.paddingBottom },
            { QStringLiteral("paddingRight"), style.paddingRight },
        };
        // Names used in format strings; a test registers its picture views here before installing
        // formats that mention them.
        views = { { QStringLiteral("_viewContentBackground"), panel },
                  { QStringLiteral("_lblTitle"), title },
                  { QStringLiteral("_viewSeparator"), separator },
                  { QStringLiteral("_viewExtension"), extension } };
    }

    // Turning off autoresizing-mask translation leaves the view placed only by the constraints the
    // test installs.
    template<typename T>
    T *make(View *parent)
    {
        auto *view = new T();
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        parent->addSubview(view);
        return view;
    }

    // The container chosen decides what `|` means in the format: the content view's edges or the
    // panel's.
    void inContent(const QString &format) { VisualFormat::install(&content, format, metrics, views); }
    void inPanel(const QString &format) { VisualFormat::install(panel, format, metrics, views); }

    // The row's content height: the smallest height the constraints allow at the screen width.
    double fittedHeight()
    {
        // The width is held at Required priority while the height only gets the fitting level, so
        // the height is pulled down as far as the other constraints allow.
        return content.systemLayoutSizeFittingSize(QSizeF(kScreenWidth, 0), LayoutPriority::Required,
                                                   LayoutPriority::FittingSizeLevel)
            .height();
    }

    // Lays the cell out at its fitted height and returns it.
    double layOut()
    {
        // Setting the frame and then calling layoutIfNeeded applies the solved constraints to
        // every subview's frame.
        const double height = fittedHeight();
        content.setFrame(QRectF(0, 0, kScreenWidth, height));
        content.layoutIfNeeded();
        return height;
    }

    // Measures the text directly, independent of the solver, to serve as the expected value.
    double titleHeightAt(double width) const { return title->textSize(width).height(); }

    CellStyle m_style;
    // The starting 320×44 frame is replaced by layOut.
    View content { QRectF(0, 0, kScreenWidth, 44) };
    ImageView *panel;
    Label *title;
    Label *separator;
    View *extension;
    VisualFormat::Metrics metrics;
    VisualFormat::Views views;
};

// Sixteen significant digits keep widths such as 94.666… exact inside a format string.
QString number(double value)
{
    return QString::number(value, 'g', 16);
}

// The tests assert the measured heights of these texts wherever they depend on one wrapping more
// than the other.
const QString kShortTitle = QStringLiteral("今日要闻");
const QString kLongTitle = QStringLiteral("市政府召开常务会议，研究部署城市更新、老旧小区改造、公共交通线网优化和冬季供暖保障等多项重点工作");

} // namespace

// Horizontally, 10 + 80 + 8 (default spacing) + title + 10 = 320 gives a title 212 wide at x = 98.
// Vertically, the picture's bottom gap is optional at 750 and the text column's is required; the
// row is the taller column plus the divider, 10 + 60 + 10 + 1 = 81, with the separator at y = 80.
TEST(ListCellLayout, Style7SmallPictureTitleIs212WideAndRowHoldsThePicture)
{
    CellStyle style;
    style.dividerHeight = 1;
    CellFrame cell(style);
    ImageView *picture = cell.make<ImageView>(cell.panel);
    // Changes only stacking order, not layout.
    cell.panel->insertSubviewBelow(picture, cell.title);
    cell.views[QStringLiteral("_imgvIndexPic")] = picture;
    cell.inContent(QStringLiteral("H:|-(marginLeft)-[_viewContentBackground]-(marginRight)-|"));
    cell.inContent(QStringLiteral("H:|-(left)-[_viewSeparator]-(right)-|"));
    // The panel and separator stack with no gap, so the row height is the panel height plus the
    // divider.
    cell.inContent(QStringLiteral("V:|[_viewContentBackground][_viewSeparator(height)]|"));
    cell.inPanel(QStringLiteral("H:|-(paddingLeft)-[_imgvIndexPic]-[_lblTitle]-(paddingRight)-|"));
    cell.inPanel(QStringLiteral("H:|-(paddingLeft)-[_imgvIndexPic(80)]-[_viewExtension]-(paddingRight)-|"));
    cell.inPanel(QStringLiteral("V:|-(paddingTop)-[_lblTitle]-4-[_viewExtension]-(>=paddingBottom)-|"));
    cell.inPanel(QStringLiteral("V:|-(paddingTop)-[_imgvIndexPic(60)]-(>=paddingBottom@750)-|"));

    // A short text column (title and extension under 56 points): the picture sets the height.
    cell.title->setText(kShortTitle);
    // Guards the premise that the text column is shorter than the picture, so the picture sets the
    // row height.
    ASSERT_LT(cell.titleHeightAt(212) + 4 + style.extensionHeight, 56);
    EXPECT_NEAR(cell.layOut(), 10 + 60 + 10 + 1, 0.01);
    EXPECT_NEAR(cell.title->width(), 212, 0.01);
    EXPECT_NEAR(cell.title->frame().x(), 98, 0.01);
    EXPECT_NEAR(picture->frame().height(), 60, 0.01);
    EXPECT_NEAR(cell.separator->frame().y(), 80, 0.01);

    // A taller text column makes the row taller.
    cell.title->setText(kLongTitle);
    const double titleHeight = cell.titleHeightAt(212);
    // Now the text column is taller than 60, so the row follows 10 + title + 4 + extension + 10 +
    // 1.
    ASSERT_GT(titleHeight + 4 + style.extensionHeight, 60);
    EXPECT_NEAR(cell.layOut(), 10 + titleHeight + 4 + style.extensionHeight + 10 + 1, 0.01);
    EXPECT_NEAR(cell.title->height(), titleHeight, 0.01);
}

// The text width is 320 - 20 = 300. Three pictures with two 8-point gaps give w = (300 - 16) / 3 ≈
// 94.67, and height 0.63 × w ≈ 59.64.
TEST(ListCellLayout, Style7ThreePicturesAre94_67By59_64)
{
    CellStyle style;
    CellFrame cell(style);
    ImageView *leading = cell.make<ImageView>(cell.panel);
    ImageView *center = cell.make<ImageView>(cell.panel);
    ImageView *trailing = cell.make<ImageView>(cell.panel);
    cell.views[QStringLiteral("_imgvLeading")] = leading;
    cell.views[QStringLiteral("_imgvCenter")] = center;
    cell.views[QStringLiteral("_imgvTrailing")] = trailing;
    const double titleWidth = kScreenWidth - 0 - 0 - 10 - 10;
    const double w = (titleWidth - 8 - 8) / 3;
    cell.inContent(QStringLiteral("H:|-(marginLeft)-[_viewContentBackground]-(marginRight)-|"));
    cell.inContent(QStringLiteral("H:|-(left)-[_viewSeparator]-(right)-|"));
    // The optional zero gap at 500 keeps the separator directly under the panel while the height
    // is minimized.
    cell.inContent(QStringLiteral("V:|[_viewContentBackground]-(0@500)-[_viewSeparator(height)]|"));
    cell.inPanel(QStringLiteral("H:|-(paddingLeft)-[_lblTitle]-(paddingRight)-|"));
    cell.inPanel(QStringLiteral("V:|-(paddingTop)-[_lblTitle]-4-[_viewExtension]-[_imgvLeading]-(paddingBottom)-|"));
    cell.inPanel(QStringLiteral("H:|-(paddingLeft)-[_viewExtension]-(paddingRight)-|"));
    // The width is requested only at 750, but the required edges already force 3w = 284.
    cell.inPanel(QStringLiteral("H:|-(paddingLeft)-[_imgvLeading(%1@750)]-[_imgvCenter(==_imgvLeading)]-"
                                "[_imgvTrailing(==_imgvLeading)]-(paddingRight)-|")
                     .arg(number(w)));
    makeConstraints(leading, [&](ConstraintMaker &m) { m.height().equalTo(leading->widthAnchor()).multipliedBy(0.63); });
    for (ImageView *picture : { center, trailing }) {
        makeConstraints(picture, [&](ConstraintMaker &m) {
            // Center and trailing copy the leading picture's top, bottom and height, so all three
            // align in one row.
            m.top().bottom().height().equalTo(leading);
        });
    }
    cell.title->setText(kLongTitle);
    const double height = cell.layOut();
    for (ImageView *picture : { leading, center, trailing }) {
        EXPECT_NEAR(picture->width(), 94.67, 0.005);
        EXPECT_NEAR(picture->height(), 59.64, 0.005);
    }
    // 320 minus the 10-point right padding.
    EXPECT_NEAR(trailing->frame().right(), 310, 0.01);
    const double titleHeight = cell.titleHeightAt(titleWidth);
    // Below the extension comes a default 8-point gap, then a picture row w × 0.63 high.
    EXPECT_NEAR(height, 10 + titleHeight + 4 + style.extensionHeight + 8 + w * 0.63 + 10 + 1, 0.01);
}

// The picture spans 320 - 20 = 300 and is half as high, 150. The title starts at 10 + 150 + 8.
TEST(ListCellLayout, Style7BigPictureIs300By150AboveTheTitle)
{
    CellStyle style;
    CellFrame cell(style);
    ImageView *picture = cell.make<ImageView>(cell.panel);
    cell.views[QStringLiteral("_imgvIndexPic")] = picture;
    const double titleWidth = kScreenWidth - 20;
    cell.inContent(QStringLiteral("H:|-(marginLeft)-[_viewContentBackground]-(marginRight)-|"));
    cell.inContent(QStringLiteral("H:|-(left)-[_viewSeparator]-(right)-|"));
    cell.inContent(QStringLiteral("V:|[_viewContentBackground]-(0@750)-[_viewSeparator(height)]|"));
    cell.inPanel(QStringLiteral("H:|-(paddingLeft)-[_imgvIndexPic(%1@750)]-(paddingRight)-|").arg(number(titleWidth)));
    makeConstraints(picture, [&](ConstraintMaker &m) { m.height().equalTo(picture->widthAnchor()).multipliedBy(0.5); });
    cell.inPanel(QStringLiteral("H:|-(paddingLeft)-[_viewExtension]-(paddingRight)-|"));
    cell.inPanel(QStringLiteral("H:|-(paddingLeft)-[_lblTitle]-(paddingRight)-|"));
    cell.inPanel(QStringLiteral("V:|-(paddingTop)-[_imgvIndexPic]-[_lblTitle]-4-[_viewExtension]-(paddingBottom)-|"));
    cell.title->setText(kShortTitle);
    const double height = cell.layOut();
    EXPECT_NEAR(picture->width(), 300, 0.01);
    EXPECT_NEAR(picture->height(), 150, 0.01);
    EXPECT_NEAR(cell.title->frame().y(), 10 + 150 + 8, 0.01);
    EXPECT_NEAR(height, 10 + 150 + 8 + cell.titleHeightAt(300) + 4 + style.extensionHeight + 10 + 1, 0.01);
}

// The trailing edges hold only at 750, while the picture width of 300 is required. The title and
// extension are pinned to the picture's edges, so they are also 300 wide, and the divider adds
// 0.5.
TEST(ListCellLayout, Style2PictureIs300By150WithTheTitleBelow)
{
    CellStyle style;
    style.dividerHeight = 0.5;
    CellFrame cell(style);
    ImageView *picture = cell.make<ImageView>(cell.panel);
    cell.panel->insertSubviewBelow(picture, cell.title);
    cell.views[QStringLiteral("_imgvIndexPic")] = picture;
    const double titleWidth = kScreenWidth - 0 - 0 - 10 - 10;
    const double whScale = 0.5;
    cell.inContent(QStringLiteral("H:|-(left)-[_viewContentBackground]-(right@750)-|"));
    cell.inContent(QStringLiteral("H:|-(left)-[_viewSeparator]-(right@750)-|"));
    cell.inContent(QStringLiteral("V:|[_viewContentBackground]-(0@750)-[_viewSeparator(height)]|"));
    cell.inPanel(QStringLiteral("V:|-(paddingTop)-[_imgvIndexPic]-[_lblTitle]-4-[_viewExtension]-(paddingBottom)-|"));
    cell.inPanel(QStringLiteral("H:|-(paddingLeft)-[_imgvIndexPic(%1)]-(paddingRight)-|").arg(number(titleWidth)));
    makeConstraints(picture, [&](ConstraintMaker &m) { m.height().equalTo(picture->widthAnchor()).multipliedBy(whScale); });
    // Anchor constraints activated directly instead of through format strings.
    LayoutConstraint::activate({
        cell.title->leftAnchor().constraintEqualTo(picture->leftAnchor()),
        cell.title->rightAnchor().constraintEqualTo(picture->rightAnchor()),
        cell.extension->leftAnchor().constraintEqualTo(picture->leftAnchor()),
        cell.extension->rightAnchor().constraintEqualTo(picture->rightAnchor()),
    });
    cell.title->setText(kLongTitle);
    const double height = cell.layOut();
    EXPECT_NEAR(picture->width(), 300, 0.01);
    EXPECT_NEAR(picture->height(), 150, 0.01);
    EXPECT_NEAR(cell.title->width(), 300, 0.01);
    EXPECT_NEAR(height, 10 + 150 + 8 + cell.titleHeightAt(300) + 4 + style.extensionHeight + 10 + 0.5, 0.01);
}

// The title width is 320 - 10 - 10 - 12 - 12 = 276, and the panel starts at the 10-point left
// margin.
TEST(ListCellLayout, FrameWithMargins10AndPaddings12GivesATitle276Wide)
{
    CellStyle style;
    style.marginLeft = style.marginRight = 10;
    style.paddingLeft = style.paddingRight = style.paddingTop = style.paddingBottom = 12;
    CellFrame cell(style);
    cell.inContent(QStringLiteral("H:|-(marginLeft)-[_viewContentBackground]-(marginRight)-|"));
    cell.inContent(QStringLiteral("H:|-(left)-[_viewSeparator]-(right)-|"));
    cell.inContent(QStringLiteral("V:|[_viewContentBackground][_viewSeparator(height)]|"));
    cell.inPanel(QStringLiteral("H:|-(paddingLeft)-[_lblTitle]-(paddingRight)-|"));
    cell.inPanel(QStringLiteral("H:|-(paddingLeft)-[_viewExtension]-(paddingRight)-|"));
    cell.inPanel(QStringLiteral("V:|-(paddingTop)-[_lblTitle]-4-[_viewExtension]-(paddingBottom)-|"));
    cell.title->setText(kLongTitle);
    const double height = cell.layOut();
    EXPECT_NEAR(cell.title->width(), 276, 0.01);
    EXPECT_NEAR(cell.panel->frame().x(), 10, 0.01);
    EXPECT_NEAR(height, 12 + cell.titleHeightAt(276) + 4 + style.extensionHeight + 12 + 1, 0.01);
}

namespace {

// The style 1 cell with its picture left of the title ("style" 0), placed with the maker.
struct Style1Cell {
    // Hiding alone leaves the picture's constraints in place, so a hidden picture gets width 0 and
    // no gap before the title. Its height and its optional bottom bound at 750 still hold the
    // panel at least that tall.
    Style1Cell(const CellStyle &style, bool pictureVisible, double pictureWidth, double pictureHeight)
        : frame(style)
    {
        picture = frame.make<ImageView>(frame.panel);
        picture->setHidden(!pictureVisible);
        const double w = pictureVisible ? pictureWidth : 0;
        const double gap = pictureVisible ? 8 : 0;
        View *bg = frame.panel;
        makeConstraints(bg, [&](ConstraintMaker &m) {
            m.left().equalTo(&frame.content).offset(style.marginLeft);
            m.right().equalTo(&frame.content).offset(-style.marginRight);
            m.top().equalTo(&frame.content);
        });
        // The separator runs from the panel's bottom to the content's bottom, so the row height is
        // the panel height plus the divider.
        makeConstraints(frame.separator, [&](ConstraintMaker &m) {
            m.left().right().equalTo(&frame.content);
            m.height().equalTo(style.dividerHeight);
            m.top().equalTo(bg->bottomAnchor());
            m.bottom().equalTo(&frame.content);
        });
        makeConstraints(picture, [&](ConstraintMaker &m) {
            m.left().equalTo(bg).offset(style.paddingLeft);
            m.width().equalTo(w);
            m.top().equalTo(bg).offset(style.paddingTop);
            m.height().equalTo(pictureHeight);
            m.bottom().lessThanOrEqualTo(bg).offset(-style.paddingBottom).priority(750);
        });
        makeConstraints(frame.title, [&](ConstraintMaker &m) {
            m.left().equalTo(picture->rightAnchor()).offset(gap);
            m.right().equalTo(bg).offset(-style.paddingRight);
            m.top().equalTo(bg).offset(style.paddingTop);
        });
        makeConstraints(frame.extension, [&](ConstraintMaker &m) {
            m.left().right().equalTo(frame.title);
            // The 4-point gap under the title holds only at 250. When the picture makes the panel
            // taller, the extension stays on the required bottom padding and the gap above it
            // widens; when the text is taller, the tests expect the gap to stay 4.
            m.top().equalTo(frame.title->bottomAnchor()).offset(4).priority(250);
            m.bottom().equalTo(bg).offset(-style.paddingBottom);
        });
    }

    CellFrame frame;
    ImageView *picture;
};

} // namespace

TEST(ListCellLayout, Style1HeightIsTheTallerOfPictureAndTextColumnPlusTheDivider)
{
    CellStyle style;
    style.paddingTop = 9;
    style.paddingBottom = 11;
    style.dividerHeight = 1;
    style.extensionHeight = 16;
    Style1Cell cell(style, true, 100, 75);
    // 320 - 10 - 10 - 100 - 8 = 192.
    const double titleWidth = kScreenWidth - 10 - 10 - 100 - 8;
    for (const QString &text : { kShortTitle, kLongTitle, QString(kLongTitle + kLongTitle) }) {
        cell.frame.title->setText(text);
        const double titleHeight = cell.frame.titleHeightAt(titleWidth);
        // The picture column gives 9 + 75 + 11 = 95, the text column gives 9 + title + 4 + 16 +
        // 11, and the divider adds 1.
        const double expected = std::max(9 + 75 + 11.0, 9 + titleHeight + 4 + 16 + 11) + 1;
        EXPECT_NEAR(cell.frame.layOut(), expected, 0.01) << text.toStdString();
        EXPECT_NEAR(cell.frame.title->width(), titleWidth, 0.01);
        // The extension's bottom always sits on the bottom padding, whichever column is taller.
        EXPECT_NEAR(cell.frame.extension->frame().bottom(), cell.frame.panel->height() - 11, 0.01);
    }
}

TEST(ListCellLayout, Style1HiddenPictureStillHoldsTheItemHigh)
{
    CellStyle style;
    style.paddingTop = 10;
    style.paddingBottom = 10;
    style.dividerHeight = 1;
    Style1Cell cell(style, false, 120, 80);
    cell.frame.title->setText(kShortTitle);
    // The hidden picture still counts: 10 + 80 + 10 + 1 = 101.
    EXPECT_NEAR(cell.frame.layOut(), 10 + 80 + 10 + 1, 0.01);
    // No picture and no gap on the left: the title starts at the left padding.
    EXPECT_NEAR(cell.frame.title->frame().x(), 10, 0.01);
    EXPECT_NEAR(cell.frame.title->width(), 300, 0.01);
    // A long text column still grows past it.
    cell.frame.title->setText(kLongTitle + kLongTitle);
    const double titleHeight = cell.frame.titleHeightAt(300);
    ASSERT_GT(titleHeight + 4 + style.extensionHeight, 80);
    EXPECT_NEAR(cell.frame.layOut(), 10 + titleHeight + 4 + style.extensionHeight + 10 + 1, 0.01);
}

// Menus are 25×25, placed 15 points apart, chained from each side of a 44-high content view that
// sits below a 20-point top inset.
TEST(ListCellLayout, NavigationBarMenusStand15PointsApart)
{
    View bar(QRectF(0, 0, kScreenWidth, 64));
    auto *content = new View(QRectF(0, 20, kScreenWidth, 44));
    bar.addSubview(content);
    std::vector<View *> leftMenus;
    std::vector<View *> rightMenus;
    auto addMenu = [&](std::vector<View *> &menus, bool left) {
        auto *menu = new View(QRectF(0, 0, 25, 25));
        content->addSubview(menu);
        // Read before push_back, so each menu attaches to the previous one on its side or, for the
        // first, to the content edge.
        View *last = menus.empty() ? nullptr : menus.back();
        // The size comes from the initial 25×25 frame before the constraints take over.
        const QSizeF size = menu->frame().size();
        makeConstraints(menu, [&](ConstraintMaker &make) {
            if (left)
                make.left().equalTo(last ? last->rightAnchor() : content->leftAnchor()).offset(15);
            else
                make.right().equalTo(last ? last->leftAnchor() : content->rightAnchor()).offset(-15);
            make.centerY().equalTo(content);
            make.size().equalTo(size);
        });
        menus.push_back(menu);
    };
    for (int i = 0; i < 3; ++i)
        addMenu(leftMenus, true);
    for (int i = 0; i < 2; ++i)
        addMenu(rightMenus, false);
    bar.layoutIfNeeded();
    // Left menus land at x = 15, 55 and 95.
    EXPECT_NEAR(leftMenus[0]->frame().x(), 15, 0.01);
    EXPECT_NEAR(leftMenus[1]->frame().x(), 15 + 25 + 15, 0.01);
    EXPECT_NEAR(leftMenus[2]->frame().x(), 15 + 2 * (25 + 15), 0.01);
    // Right menus end at 305 and 265; the trailing offsets are negative.
    EXPECT_NEAR(rightMenus[0]->frame().right(), kScreenWidth - 15, 0.01);
    EXPECT_NEAR(rightMenus[1]->frame().right(), kScreenWidth - 15 - 25 - 15, 0.01);
    // The menus are centered in the 44-high content view, so y = 22 in its coordinates.
    for (View *menu : leftMenus)
        EXPECT_NEAR(menu->frame().center().y(), 22, 0.01);
}
