/*
 * Checks the frames and row heights of the post-detail cells: the body cell with its text pieces
 * and pictures, its square-strip variant, the likes strip, the comment bubble with its reply
 * lines, and the row that lists every reply. The helpers build each model from a JSON dictionary
 * through the model's own parse method. Each test sets the screen width with useWidth, loads a
 * model into a cell and compares frames against text heights from measure and against the cell's
 * static height method. Small delegate subclasses record taps as numbers or strings, so the tag
 * each button carries can be checked. Many tests load the same cell twice to prove a refill leaves
 * only the views of the latest model.
 */
#include "CellTestSupport.h"

#include "community/detail/DetailCommentTabelViewCell.h"
#include "community/detail/DetailViewTabelViewCell.h"
#include "community/detail/DetailViewTabelViewCell4.h"
#include "community/common/PostText.h"
#include "community/detail/ZanHeadViewListCell.h"
#include "community/detail/commentModel.h"
#include "community/detail/replyCommentModel.h"
#include "community/detail/replyTableViewCell.h"
#include "community/detail/zanModel.h"
#include "core/image/KWImageDownloader.h"
#include "shell/AppDelegate.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/input/TestInput.h"
#include "platform/views/Animation.h"

#include <QtCore/QUrl>

namespace communitytest {
namespace {

using community::cells::measure;
using community::cells::textStyle;

// Expected height of one body piece: the 18-point system font with the same textStyle arguments
// the cell uses, measured at width - 20 because the body labels sit 10 in from each edge (x 10,
// width - 20 in the frames below).
double bodyTextHeight(const QString &text, double width)
{
    return measure(text, textStyle(ui::Font::systemFont(18), 0, 4), width - 20).height();
}

// Width and height are QJsonValue rather than numbers, so a test can pass zero, strings, null or
// negatives, as the fallback test does. Host, dir, filepath and filename are the parts the cell
// joins into the picture address.
QJsonObject pictureRecord(const QJsonValue &width, const QJsonValue &height,
                          const QString &host = QStringLiteral("http://127.0.0.1:9/images/"),
                          const QString &name = QStringLiteral("photo-640x480-1.png"))
{
    return QJsonObject { { "host", host }, { "dir", "generated/" }, { "filepath", "" }, { "filename", name },
                         { "width", width }, { "height", height } };
}

// Parses through detailModelWithDictionary, so the tests exercise the same JSON path the app uses.
// Only content and contentImage vary; the member name and time are fixed, which keeps the header
// labels the same in every case.
helpDetailData detail(const QString &content, const QJsonArray &pictures = {})
{
    helpDetailData post;
    post.detailModelWithDictionary(QJsonObject { { "content", content }, { "contentImage", pictures },
                                                 { "memberName", "林乔" }, { "createTime", "2026-11-20 08:00" } });
    return post;
}

// Ids run from 1 and member ids from 1000, one per like; a count of 0 gives an empty list, which
// the likes strip must still draw one row for.
QList<zanModel> likes(int count)
{
    QList<zanModel> list;
    for (int i = 0; i < count; ++i) {
        zanModel like;
        like.modelWithDictionary(QJsonObject { { "id", i + 1 }, { "memberId", 1000 + i } });
        list.append(like);
    }
    return list;
}

// commentNum always equals the number of replies passed, and is_joint is 1, which is why the like
// button is expected to be selected in the bubble test.
commentModel commentWith(const QString &content, const QJsonArray &replies = {})
{
    commentModel comment;
    comment.modelWithDictionary(QJsonObject { { "id", 9001 }, { "content", content }, { "memberName", "周禾" },
                                              { "createTime", "2026-11-20 14:37" }, { "commentNum", replies.size() },
                                              { "jointNum", 2 }, { "is_joint", 1 }, { "reply", replies } });
    return comment;
}

// Ids start at 12000 and member names are numbered from 0, so a test can tell the reply lines
// apart; every reply shares the same content.
QJsonArray replies(int count, const QString &content = QStringLiteral("同意楼上"))
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject { { "id", 12000 + i }, { "memberName", QStringLiteral("邻居%1").arg(i) }, { "content", content } });
    return list;
}

class DetailCellsTest : public CellTest {};

// Avatar taps are logged as -1 so they cannot be mistaken for any picture index, which starts at
// 0.
class BodyDelegate : public DetailViewTabelViewCellDelegate {
public:
    QList<int> shown;
    void showFullImage(int index) override { shown << index; }
    void UserImageViewClickGotoUserCenter(ui::Button *) override { shown << -1; }
};

// Without markers the text stays one piece and no picture shows, even with a picture in the post.
// Row height is 63 above the piece plus the piece plus 15 below it: 63 + h + 15 = h + 78.
TEST_F(DetailCellsTest, BodyTextWithoutMarkersStartsAt63AndShowsNoPicture)
{
    for (const double width : { 320.0, 375.0 }) {
        useWidth(width);
        const QString text = QStringLiteral("今天早上在西湖边晨跑，发现湖边的步道重新铺过了，跑起来特别舒服。");
        const helpDetailData post = detail(text, QJsonArray { pictureRecord(640, 480) });
        DetailViewTabelViewCell cell;
        cell.loadDataForDetailViewCellWithModel(post);
        ASSERT_EQ(cell.bodyLabels().size(), 1);
        EXPECT_EQ(cell.bodyLabels().first()->frame(), QRectF(10, 63, width - 20, bodyTextHeight(text, width)));
        EXPECT_TRUE(cell.pictureButtons().isEmpty());
        EXPECT_DOUBLE_EQ(DetailViewTabelViewCell::cellHeightForDetailCellWithModel(post), bodyTextHeight(text, width) + 78);
    }
}

// The cell advances its y cursor in float, so the expected values are cast through float the same
// way; a double-only sum can miss by a fraction at some widths.
TEST_F(DetailCellsTest, BodySegmentsAndPicturesOnTheSinglePrecisionCursor)
{
    for (const double width : { 320.0, 375.0 }) {
        useWidth(width);
        const std::string at = std::to_string(int(width));
        DetailViewTabelViewCell cell;

        // A leading marker: an empty first piece at 65.5, its picture right below.
        cell.loadDataForDetailViewCellWithModel(detail(PostText::marker(0) + "后", QJsonArray { pictureRecord(640, 480) }));
        // A marker at the very start splits off an empty piece, so the post has two labels and the
        // picture sits between them.
        ASSERT_EQ(cell.bodyLabels().size(), 2) << at;
        EXPECT_EQ(cell.bodyLabels().at(0)->frame(), QRectF(10, 65.5, width - 20, 0)) << at;
        ASSERT_EQ(cell.pictureButtons().size(), 1);
        EXPECT_DOUBLE_EQ(cell.pictureButtons().at(0)->frame().top(), 67.5) << at;

        // One marker, one picture: 2 above the picture, 2.5 below it; the row ends 15 below.
        const helpDetailData post = detail("前" + PostText::marker(0) + "后", QJsonArray { pictureRecord(1000, 500) });
        cell.loadDataForDetailViewCellWithModel(post);
        const QRectF before = cell.bodyLabels().at(0)->frame();
        const QRectF picture = cell.pictureButtons().at(0)->frame();
        const QRectF after = cell.bodyLabels().at(1)->frame();
        EXPECT_DOUBLE_EQ(before.top(), 65.5);
        EXPECT_DOUBLE_EQ(picture.top(), before.bottom() + 2) << at;
        // Height is float(height / width) times the content width, both in float. At 320: 500 /
        // 1000 = 0.5, times 300 gives 150.
        EXPECT_DOUBLE_EQ(picture.height(), double(float(float(500.0f / 1000.0f) * (width - 20)))) << at;
        // The piece after a picture starts 2.5 below the picture's bottom, itself taken as float
        // first, matching the cell's cursor.
        EXPECT_DOUBLE_EQ(after.top(), double(float(picture.bottom())) + 2.5) << at;
        EXPECT_DOUBLE_EQ(DetailViewTabelViewCell::cellHeightForDetailCellWithModel(post), after.bottom() + 15) << at;
        EXPECT_EQ(cell.pictureButtons().at(0)->tag(), 0);
        if (width == 320) {
            EXPECT_EQ(picture.size(), QSizeF(300, 150));
            // The address asks for 600x300 for a 300x150 frame, twice the frame in each direction.
            EXPECT_TRUE(DetailBodyLayout::forPost(post, 320).segments.at(0).picture->address.contains("/600x300/"));
        }

        // A picture beyond the pieces neither shows nor counts; a refill leaves one set of views.
        const QJsonArray two { pictureRecord(1000, 500), pictureRecord(640, 480) };
        const helpDetailData shown = detail("前" + PostText::marker(0) + "后", two);
        QJsonArray three = two;
        three.append(pictureRecord(480, 480));
        const helpDetailData extra = detail("前" + PostText::marker(0) + "后", three);
        // Loading the same post twice checks that the second fill removes the views of the first
        // instead of adding to them.
        cell.loadDataForDetailViewCellWithModel(extra);
        cell.loadDataForDetailViewCellWithModel(extra);
        EXPECT_EQ(cell.pictureButtons().size(), 2) << at;
        EXPECT_EQ(cell.bodyLabels().size(), 2) << at;
        EXPECT_EQ(cell.pictureButtons().at(1)->tag(), 1);
        EXPECT_DOUBLE_EQ(cell.pictureButtons().at(1)->frame().top(), cell.bodyLabels().at(1)->frame().bottom() + 2);
        // Counts the direct subviews of contentView by type, so views left behind by an earlier
        // fill would show up here.
        int labels = 0, buttons = 0;
        for (ui::View *view : cell.contentView()->subviews()) {
            labels += qobject_cast<ui::Label *>(view) ? 1 : 0;
            buttons += qobject_cast<ui::Button *>(view) ? 1 : 0;
        }
        EXPECT_EQ(labels, 3 + 2) << at; // name, place, time and the two pieces
        EXPECT_EQ(buttons, 2) << at;
        EXPECT_DOUBLE_EQ(DetailViewTabelViewCell::cellHeightForDetailCellWithModel(extra),
                         DetailViewTabelViewCell::cellHeightForDetailCellWithModel(shown));
        // Here the last element is a picture, so the row ends 15 below the picture rather than
        // below a piece.
        EXPECT_DOUBLE_EQ(DetailViewTabelViewCell::cellHeightForDetailCellWithModel(extra),
                         cell.pictureButtons().at(1)->frame().bottom() + 15);
    }
}

TEST_F(DetailCellsTest, PicturesWithoutSizeTakeBannerProportionsAndPiecesWithoutPicturesStack)
{
    useWidth(320);
    DetailViewTabelViewCell cell;
    // Zero, non-numeric, missing and negative sizes all fall back to a height of 0.625 of the
    // content width: at 320, 0.625 * 300 = 187.5.
    for (const QJsonObject &record : { pictureRecord(0, 480), pictureRecord("wide", "tall"), pictureRecord(640, QJsonValue()),
                                       pictureRecord(-640, -480) }) {
        cell.loadDataForDetailViewCellWithModel(detail(PostText::marker(0), QJsonArray { record }));
        ASSERT_EQ(cell.pictureButtons().size(), 1);
        EXPECT_DOUBLE_EQ(cell.pictureButtons().at(0)->frame().height(), double(float(0.625f * 300)));
    }

    // Three markers and one picture: the pieces after the picture stack below each other.
    const helpDetailData post = detail("一" + PostText::marker(0) + "二" + PostText::marker(1) + "三" + PostText::marker(2) + "四",
                                       QJsonArray { pictureRecord(640, 480) });
    cell.loadDataForDetailViewCellWithModel(post);
    const QList<ui::Label *> pieces = cell.bodyLabels();
    ASSERT_EQ(pieces.size(), 4);
    for (int i = 2; i < 4; ++i)
        EXPECT_DOUBLE_EQ(pieces.at(i)->frame().top(), double(float(pieces.at(i - 1)->frame().bottom())) + 2.5) << i;
    EXPECT_DOUBLE_EQ(DetailViewTabelViewCell::cellHeightForDetailCellWithModel(post), pieces.last()->frame().bottom() + 15);
}

// Fixture post 603 from the sample data has two pictures and three pieces, and its row ends 15
// below the last piece. The header checks pin the name at (53, 25), the time to width - 10, and
// the location at y 30, 15 to the right of the name.
TEST_F(DetailCellsTest, FixturePostBodyFillsItsRowHeight)
{
    for (const double width : { 320.0, 375.0 }) {
        useWidth(width);
        const helpDetailData post = detailPost(603);
        DetailViewTabelViewCell cell;
        cell.loadDataForDetailViewCellWithModel(post);
        ASSERT_EQ(cell.pictureButtons().size(), 2);
        ASSERT_EQ(cell.bodyLabels().size(), 3);
        EXPECT_DOUBLE_EQ(cell.bodyLabels().last()->frame().bottom() + 15,
                         DetailViewTabelViewCell::cellHeightForDetailCellWithModel(post));
        EXPECT_TRUE(DetailBodyLayout::forPost(post, width).header.avatarAddress.contains("/70x70/"));
        EXPECT_EQ(cell.userNameLabel()->frame().topLeft(), QPointF(53, 25));
        EXPECT_DOUBLE_EQ(cell.userTimeLabel()->frame().right(), width - 10);
        EXPECT_EQ(cell.userLocationLabel()->frame().top(), 30);
        EXPECT_DOUBLE_EQ(cell.userLocationLabel()->frame().left(), cell.userNameLabel()->frame().right() + 15);
    }
}

// A picture button shows the packaged placeholder until its download arrives, and taps on it are
// ignored until then. A network image fades in on alpha, while a cached one shows at once.
TEST_F(DetailCellsTest, PictureIsTappableOnlyOnceLoadedAndFadesInFromTheNetwork)
{
    useWidth(375);
    launchApp();
    const helpDetailData post = detailPost(603);
    DetailViewTabelViewCell cell;
    BodyDelegate delegate;
    cell.setDelegate(&delegate);
    const QString second = DetailBodyLayout::forPost(post, 375).segments.at(1).picture->address;
    // Delays only the second picture's path by 0.3 s, so the placeholder state can be seen and
    // tapped before the image arrives.
    m_server->setDelay(QUrl(second).path(), 0.3);
    cell.loadDataForDetailViewCellWithModel(post);
    // Frame and layout are set so the button has a real size and the simulated tap lands on it.
    cell.setFrame(QRectF(0, 0, 375, DetailViewTabelViewCell::cellHeightForDetailCellWithModel(post)));
    cell.layoutIfNeeded();
    ui::Button *picture = cell.pictureButtons().at(1);
    const QImage placeholder = picture->image().image();
    EXPECT_EQ(placeholder, community::cells::packaged("400x250.png").image());
    ui::test::tap(picture);
    EXPECT_TRUE(delegate.shown.isEmpty());

    // The fade starts once the image replaces the placeholder; after 0.6 s it has ended at alpha
    // 1, and the image has been resized to the button.
    ASSERT_TRUE(waitFor([&] { return picture->image().image() != placeholder; }));
    EXPECT_TRUE(ui::AnimationEngine::instance().isAnimating(picture, QStringLiteral("alpha")));
    advance(0.6);
    EXPECT_FALSE(ui::AnimationEngine::instance().isAnimating(picture, QStringLiteral("alpha")));
    EXPECT_EQ(picture->alpha(), 1);
    EXPECT_EQ(picture->image().size(), picture->size());
    ui::test::tap(picture);
    EXPECT_EQ(delegate.shown, QList<int> { 1 });

    // From the downloader's cache a picture shows at once, without fading, and is tappable.
    cell.loadDataForDetailViewCellWithModel(post);
    cell.layoutIfNeeded();
    ui::Button *cached = cell.pictureButtons().at(1);
    EXPECT_NE(cached->image().image(), placeholder);
    EXPECT_FALSE(ui::AnimationEngine::instance().isAnimating(cached, QStringLiteral("alpha")));
    ui::test::tap(cached);
    EXPECT_EQ(delegate.shown, QList<int>({ 1, 1 }));

    // A refill drops the buttons of the earlier fill and their late pictures.
    cell.loadDataForDetailViewCellWithModel(detail(QStringLiteral("没有图片")));
    ASSERT_TRUE(waitFor([&] { return app()->imageDownloader()->downloadOperationCount() == 0; }));
    drain();
    advance(0);
    EXPECT_TRUE(cell.pictureButtons().isEmpty());
}

// Variant 4 draws a square strip of width x width at the top when the post has pictures and pushes
// the whole layout down by that width. The avatar lands at y 320 + 15, and pieces stack with no
// gap.
TEST_F(DetailCellsTest, StripVariantStacksThePiecesUnderASquareStrip)
{
    useWidth(320);
    DetailViewTabelViewCell4 cell;
    const helpDetailData post = detail("一" + PostText::marker(0) + "二", QJsonArray { pictureRecord(640, 480) });
    cell.loadDataForDetailViewCellWithModel(post);
    EXPECT_EQ(cell.slide()->frame(), QRectF(0, 0, 320, 320));
    EXPECT_EQ(cell.userImageView()->frame(), QRectF(10, 335, 35, 35));
    ASSERT_EQ(cell.bodyLabels().size(), 2);
    // The first piece starts at 63 + 2.5 below the strip, and the second starts right at the
    // first's bottom. Height is 63 + 2.5 + both pieces + 320 + 25.
    EXPECT_DOUBLE_EQ(cell.bodyLabels().at(0)->frame().top(), 320 + 63 + 2.5);
    EXPECT_DOUBLE_EQ(cell.bodyLabels().at(1)->frame().top(), cell.bodyLabels().at(0)->frame().bottom());
    EXPECT_DOUBLE_EQ(DetailViewTabelViewCell4::cellHeightForDetailCellWithModel(post),
                     63 + 2.5 + bodyTextHeight("一", 320) + bodyTextHeight("二", 320) + 320 + 25);
    // Without pictures the strip collapses to an empty rect, the piece starts at (10, 63), and the
    // row is 63 + h + 25.
    const helpDetailData plain = detail(QStringLiteral("只有文字"));
    cell.loadDataForDetailViewCellWithModel(plain);
    EXPECT_EQ(cell.slide()->frame(), QRectF());
    EXPECT_EQ(cell.bodyLabels().first()->frame().topLeft(), QPointF(10, 63));
    EXPECT_DOUBLE_EQ(DetailViewTabelViewCell4::cellHeightForDetailCellWithModel(plain), 63 + bodyTextHeight("只有文字", 320) + 25);

    BodyDelegate delegate;
    cell.setDelegate(&delegate);
    cell.setFrame(QRectF(0, 0, 320, DetailViewTabelViewCell4::cellHeightForDetailCellWithModel(plain)));
    cell.layoutIfNeeded();
    // The avatar tap reaches the delegate as -1; a direct showFullImage(2) call is passed on
    // unchanged as 2.
    ui::test::tap(cell.userImageView());
    cell.showFullImage(2);
    EXPECT_EQ(delegate.shown, QList<int>({ -1, 2 }));
}

// The like button's tag is logged raw; an avatar's tag minus kAvatarTagBase gives back its index,
// so the final check expects member 1 for avatar 1.
class LikesDelegate : public ZanHeadViewListCellDelegate {
public:
    QStringList calls;
    void ZanHeadViewListCellBtnClick(ui::Button *button) override { calls << QStringLiteral("like %1").arg(button->tag()); }
    void UserImageViewClickGotoUserCenter(ui::Button *button) override
    {
        calls << QStringLiteral("member %1").arg(button->tag() - ZanHeadViewListCell::kAvatarTagBase);
    }
};

TEST_F(DetailCellsTest, LikesStripRowsOnBothWidths)
{
    useWidth(320);
    // Avatars per row grow with the width (9, 11 and 12 at 320, 375 and 414), and a very narrow
    // width still gets one per row.
    EXPECT_EQ(ZanStripLayout::perRow(320), 9);
    EXPECT_EQ(ZanStripLayout::perRow(375), 11);
    EXPECT_EQ(ZanStripLayout::perRow(414), 12);
    EXPECT_EQ(ZanStripLayout::perRow(100), 1);
    const struct {
        int count;
        double height;
    } cases[] = { { 0, 40 }, { 1, 40 }, { 9, 40 }, { 10, 65 }, { 18, 65 }, { 19, 90 } };
    ZanHeadViewListCell cell;
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(ZanHeadViewListCell::cellHeightForDetailZanCellWithArray(likes(c.count)), c.height) << c.count;
        cell.loadZanHeadViewDataWithArray(likes(c.count));
        // The like button's title is the count, and there is one avatar per like.
        EXPECT_EQ(cell.zan()->title(), QString::number(c.count));
        EXPECT_EQ(cell.avatars().size(), c.count);
    }
    // Like 10 opens the second row; a shorter list takes the extra avatars away.
    cell.loadZanHeadViewDataWithArray(likes(10));
    // Avatar 9 is the first of the second row at 320, placed at (60, 35) at 20 x 20, with tag
    // 400009.
    EXPECT_EQ(cell.avatars().at(9)->frame(), QRectF(60, 35, 20, 20));
    EXPECT_EQ(cell.avatars().at(9)->tag(), 400009);
    // A refill with 2 likes leaves only the like button and two avatars among the buttons in
    // contentView.
    cell.loadZanHeadViewDataWithArray(likes(2));
    int buttons = 0;
    for (ui::View *view : cell.contentView()->subviews())
        buttons += qobject_cast<ui::Button *>(view) ? 1 : 0;
    EXPECT_EQ(buttons, 1 + 2);
    EXPECT_EQ(cell.zan()->frame(), QRectF(10, 9, 45, 22));
    EXPECT_EQ(cell.zan()->tag(), 400100);
    EXPECT_EQ(cell.lineImage()->frame(), QRectF(0, 0, 320, 0.5));
    // On a very narrow screen every row holds one avatar.
    EXPECT_DOUBLE_EQ(ZanHeadViewListCell::cellHeightForDetailZanCellWithArray(likes(3), 100), 90);

    LikesDelegate delegate;
    cell.setDelegate(&delegate);
    cell.setFrame(QRectF(0, 0, 320, 40));
    cell.layoutIfNeeded();
    ui::test::tap(cell.zan());
    ui::test::tap(cell.avatars().at(1));
    EXPECT_EQ(delegate.calls.join(u'|').toStdString(), "like 400100|member 1");
}

// path prints the row first, then the section, so each expected string shows which field a
// callback got. The cell is loaded with IndexPath(2, 5), that is section 2, row 5.
class CommentDelegate : public DetailCommentTabelViewCellDelegate {
public:
    QStringList calls;
    static QString path(const ui::IndexPath &p) { return QStringLiteral("(%1, %2)").arg(p.row).arg(p.section); }
    void DetailCommentTabelViewCellZanButtonClick(const ui::IndexPath &p, ui::Button *) override { calls << "like " + path(p); }
    void DetailCommentTabelViewCellCommentBtnClick(const ui::IndexPath &p) override { calls << "reply " + path(p); }
    void DetailCommentTabelViewCellUserNameBtnClick(const ui::IndexPath &p, ui::Button *, bool isReplyUser) override
    {
        calls << QStringLiteral("name %1 %2").arg(path(p), isReplyUser ? "YES" : "NO");
    }
    void DetailCommentTabelViewCellCheckMoreReplyBtnClick(const ui::IndexPath &p) override { calls << "more " + path(p); }
    void DetailCommentTabelViewCellReportBtnClick(const ui::IndexPath &p) override { calls << "report " + path(p); }
};

// Bubble layout for a comment: the text is measured in the 16-point font at width - 84. Cell
// height is 45 above the bubble, plus the bubble, plus 15 below it.
TEST_F(DetailCellsTest, CommentBubbleHeightsOnBothWidths)
{
    for (const double width : { 320.0, 375.0 }) {
        useWidth(width);
        const std::string at = std::to_string(int(width));
        const auto commentHeight = [width](const QString &text) {
            return measure(text, textStyle(ui::Font::systemFont(16), 0, 4), width - 84).height();
        };
        DetailCommentTabelViewCell cell;

        // One line without replies.
        const commentModel short_ = commentWith(QStringLiteral("同意"));
        const double line = commentHeight(QStringLiteral("同意"));
        // line + 113 = 45 + (line + 53) + 15, the bubble's height being line + 53.
        EXPECT_DOUBLE_EQ(DetailCommentTabelViewCell::cellHeightForDetailCommentCellWithModel(short_), line + 113) << at;
        cell.loadDataForDetailCommentViewCellWithModel(short_, ui::IndexPath(2, 0));
        EXPECT_EQ(cell.bubble()->frame(), QRectF(37, 45, width - 47, line + 53)) << at;
        // The reply button sits 102 from the right edge and the like button 50 left of it, both at
        // line + 20. The like button is selected because the comment has is_joint 1.
        EXPECT_EQ(cell.cUserCommentButton()->frame(), QRectF(width - 102, line + 20, 45, 22)) << at;
        EXPECT_EQ(cell.cUserZanButton()->frame(), QRectF(width - 152, line + 20, 45, 22)) << at;
        EXPECT_TRUE(cell.cUserZanButton()->isSelected());
        EXPECT_TRUE(cell.lineView()->isHidden());

        // Over six lines: cut at 124, the buttons 10 below the cut.
        QString longText;
        // Grows the text until it is taller than 200, so it is cut for sure. The label keeps a
        // height of 124 at y 10, and the buttons sit 10 below the cut: 10 + 124 + 10 = 144.
        while (commentHeight(longText) <= 200)
            longText += QStringLiteral("社区图书室下周开始延长开放时间，晚上也可以去看书了。");
        cell.loadDataForDetailCommentViewCellWithModel(commentWith(longText), ui::IndexPath(2, 0));
        EXPECT_EQ(cell.cBriefLabel()->frame(), QRectF(27, 10, width - 84, 124)) << at;
        EXPECT_EQ(cell.cUserCommentButton()->frame().top(), 144) << at;

        // Three replies: no button; four: the button, the bubble ending at it.
        const commentModel three = commentWith(QStringLiteral("同意"), replies(3));
        cell.loadDataForDetailCommentViewCellWithModel(three, ui::IndexPath(2, 0));
        EXPECT_TRUE(cell.checkMoreReply()->isHidden()) << at;
        for (int k = 0; k < 3; ++k)
            EXPECT_FALSE(cell.replyLine(k)->isHidden()) << at << k;
        EXPECT_EQ(cell.lineView()->frame(), QRectF(16, line + 42 + 15, width - 64, 0.5));
        EXPECT_DOUBLE_EQ(cell.replyLine(0)->frame().top(), line + 42 + 30.5);
        EXPECT_DOUBLE_EQ(cell.bubble()->frame().height(), cell.replyLine(2)->frame().bottom() + 11);
        // With four replies only three lines show, and the button counts the rest (4 - 3 = 1). It
        // sits 12.5 below reply 2, 31 high, and the bubble ends at its bottom.
        const commentModel four = commentWith(QStringLiteral("同意"), replies(4));
        cell.loadDataForDetailCommentViewCellWithModel(four, ui::IndexPath(2, 0));
        EXPECT_FALSE(cell.checkMoreReply()->isHidden()) << at;
        EXPECT_EQ(cell.checkMoreReply()->title(), QStringLiteral("查看剩余1条回复"));
        EXPECT_EQ(cell.checkMoreReply()->frame(), QRectF(16, cell.replyLine(2)->frame().bottom() + 12.5, width - 64, 31));
        EXPECT_DOUBLE_EQ(cell.bubble()->frame().height(), cell.checkMoreReply()->frame().bottom()) << at;
        EXPECT_DOUBLE_EQ(DetailCommentTabelViewCell::cellHeightForDetailCommentCellWithModel(four),
                         45 + cell.bubble()->frame().height() + 15);
        // The refill for a comment without replies hides them all again.
        cell.loadDataForDetailCommentViewCellWithModel(short_, ui::IndexPath(2, 0));
        EXPECT_TRUE(cell.checkMoreReply()->isHidden());
        EXPECT_TRUE(cell.replyLine(0)->isHidden());

        // A reply over three lines is cut at 58; the next starts 12 below the cut.
        QString longReply;
        // Grows a reply in the 14-point font past 100 high. Its line is cut to 58, and the next
        // reply starts 12 below the cut.
        while (measure(longReply, textStyle(ui::Font::systemFont(14), 0, 4), width - 84).height() <= 100)
            longReply += QStringLiteral("周末带孩子去了城北的科技馆。");
        cell.loadDataForDetailCommentViewCellWithModel(commentWith(QStringLiteral("同意"), replies(2, longReply)),
                                                       ui::IndexPath(2, 0));
        EXPECT_EQ(cell.replyLine(0)->frame().height(), 58) << at;
        EXPECT_DOUBLE_EQ(cell.replyLine(1)->frame().top(), cell.replyLine(0)->frame().bottom() + 12) << at;
    }
}

// Checks three tap routings at once: reply name buttons, the comment's own buttons, and report.
// The third reply has a null member name, so its name button is 0 wide and its line starts with a
// space before the content.
TEST_F(DetailCellsTest, CommentTapsAndTheirThreeTagEncodings)
{
    useWidth(375);
    QJsonArray list = replies(3);
    list[2] = QJsonObject { { "id", 12009 }, { "memberName", QJsonValue() }, { "content", "无名" } };
    const commentModel comment = commentWith(QStringLiteral("同意"), list);
    auto *cell = new DetailCommentTabelViewCell();
    CommentDelegate delegate;
    cell->setDelegate(&delegate);
    cell->loadDataForDetailCommentViewCellWithModel(comment, ui::IndexPath(2, 5));
    cell->setFrame(QRectF(0, 0, 375, DetailCommentTabelViewCell::cellHeightForDetailCommentCellWithModel(comment)));
    showInWindow(cell);

    // A reply name button starts at x 27 on its line's top, is as wide as the name in the 12-point
    // font (taken as float), and is 14 high.
    EXPECT_EQ(cell->replyButton(0)->frame(),
              QRectF(27, cell->replyLine(0)->frame().top(),
                     float(community::cells::lineWidth(QStringLiteral("邻居0"), ui::Font::systemFont(12))), 14));
    EXPECT_EQ(cell->replyButton(2)->frame().width(), 0);
    EXPECT_EQ(cell->replyLine(2)->text(), QStringLiteral(" 无名"));
    for (ui::View *view : QList<ui::View *> { cell->replyButton(0), cell->replyButton(1), cell->cUserButton(),
                                              cell->reportButton(), cell->cUserZanButton(), cell->cUserCommentButton() })
        EXPECT_TRUE(tap(view)) << view->className().toStdString();
    // Loaded as section 2, row 5: reply names arrive as row 5 with the reply index as section and
    // isReplyUser YES; the author name, like and reply use (5, 2); report arrives as (2, 5).
    EXPECT_EQ(delegate.calls.join(u'|').toStdString(),
              QStringList({ "name (5, 0) YES", "name (5, 1) YES", "name (5, 2) NO", "report (2, 5)", "like (5, 2)",
                            "reply (5, 2)" })
                  .join(u'|')
                  .toStdString());
    EXPECT_EQ(linesContaining(QStringLiteral("2  5")), 1);
    EXPECT_EQ(linesContaining(QStringLiteral("5  2")), 1);

    // Five replies show the more button, and its tap reports the same (5, 2) as like and reply.
    const commentModel more = commentWith(QStringLiteral("同意"), replies(5));
    cell->loadDataForDetailCommentViewCellWithModel(more, ui::IndexPath(2, 5));
    cell->setFrame(QRectF(0, 0, 375, DetailCommentTabelViewCell::cellHeightForDetailCommentCellWithModel(more)));
    window()->layoutIfNeeded();
    delegate.calls.clear();
    EXPECT_TRUE(tap(cell->checkMoreReply()));
    EXPECT_EQ(delegate.calls.join(u'|').toStdString(), "more (5, 2)");
}

// Every comment of fixture post 603 must end 15 above its computed row height at both widths. At
// least one of them must show the more button.
TEST_F(DetailCellsTest, FixtureCommentsFillTheirRowHeights)
{
    for (const double width : { 320.0, 375.0 }) {
        useWidth(width);
        const helpDetailData post = detailPost(603);
        ASSERT_GE(post.mdlCommentArray.size(), 10);
        DetailCommentTabelViewCell cell;
        bool sawMore = false;
        for (int row = 0; row < post.mdlCommentArray.size(); ++row) {
            const commentModel &comment = post.mdlCommentArray.at(row);
            cell.loadDataForDetailCommentViewCellWithModel(comment, ui::IndexPath(2, row));
            EXPECT_DOUBLE_EQ(cell.bubble()->frame().bottom() + 15,
                             DetailCommentTabelViewCell::cellHeightForDetailCommentCellWithModel(comment))
                << row;
            sawMore = sawMore || !cell.checkMoreReply()->isHidden();
        }
        EXPECT_TRUE(sawMore);
    }
}

// The reply-list row lays out every reply, not just three. The first line starts 11 below the
// divider and each next one 8 below the previous. The backdrop ends 8 under the last line, and the
// row is the last bottom + 61.
TEST_F(DetailCellsTest, MoreRepliesRowLaysOutEveryReplyEightApart)
{
    for (const double width : { 320.0, 375.0 }) {
        useWidth(width);
        const commentModel comment = commentWith(QStringLiteral("请问附近有没有靠谱的家电维修师傅？"), replies(10));
        replyTableViewCell cell;
        cell.loadReplyCellDataWithModel(comment);
        const QList<ui::Label *> lines = cell.replyLabels();
        ASSERT_EQ(lines.size(), 10);
        EXPECT_DOUBLE_EQ(lines.first()->frame().top(), cell.line()->frame().top() + 11);
        for (int i = 1; i < lines.size(); ++i)
            EXPECT_DOUBLE_EQ(lines.at(i)->frame().top(), lines.at(i - 1)->frame().bottom() + 8) << i;
        EXPECT_DOUBLE_EQ(cell.dipImageView()->frame().height(), lines.last()->frame().bottom() + 8);
        EXPECT_DOUBLE_EQ(replyTableViewCell::heightForReplyCellWithModel(comment), lines.last()->frame().bottom() + 61);
        EXPECT_EQ(cell.commentLabel()->frame().topLeft(), QPointF(27, 15));
        // The divider starts at x 14, 11 below the comment label, is width - 61 wide and 1 high.
        EXPECT_EQ(cell.line()->frame(), QRectF(14, cell.commentLabel()->frame().bottom() + 11, width - 61, 1));
        // A shorter refill leaves only its own lines.
        cell.loadReplyCellDataWithModel(commentWith(QStringLiteral("同意"), replies(4)));
        EXPECT_EQ(cell.replyLabels().size(), 4);
        EXPECT_EQ(cell.dipImageView()->subviews().size(), 2 + 4);
    }
}

} // namespace
} // namespace communitytest
