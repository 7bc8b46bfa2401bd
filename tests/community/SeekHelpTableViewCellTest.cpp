/*
 * Tests the community post cell, its section rows and the laid-out numbers behind them. Records
 * are parsed from JSON with helpData::modelWithDictionary, so every case goes through the same
 * parsing as the feed. Most checks compare what loadCellDataForCellWithModel places against
 * heightForCellWithModel or SeekHelpCellLayout, so row height, panel and views must agree at 375
 * and 320 points. Taps are checked through a recording delegate, and picture loading against the
 * sample server, where delays make a late download race a refilled cell.
 */
#include "CellTestSupport.h"

#include "community/common/PostText.h"
#include "community/feed/SeekHelpTableViewCell.h"
#include "community/feed/SectionTableViewCell.h"
#include "community/feed/modeTableViewCell.h"
#include "community/feed/sectionModel.h"
#include "core/config/UIImageExtend.h"
#include "core/image/KWImageDownloader.h"
#include "core/session/MemberSession.h"
#include "shell/AppDelegate.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/input/TestInput.h"
#include "platform/storage/UserDefaults.h"

#include <QtCore/QUrl>

namespace communitytest {
namespace {

using community::cells::measure;
using community::cells::textStyle;

// A picture entry with an empty filepath; dir defaults to "generated/", and an empty dir is used
// to give a picture no address.
QJsonObject picture(const QString &host, const QString &name, const QString &dir = QStringLiteral("generated/"))
{
    return QJsonObject { { "host", host }, { "dir", dir }, { "filepath", "" }, { "filename", name } };
}

QJsonObject comment(const QString &name, const QString &content)
{
    return QJsonObject { { "memberName", name }, { "content", content } };
}

// Missing keys keep the record's defaults, so an empty object is a post with nothing in it.
helpData post(const QJsonObject &fields)
{
    helpData record;
    record.modelWithDictionary(fields);
    return record;
}

// Markers numbered from 0 in order: markers(2) is marker(0) followed by marker(1).
QString markers(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += PostText::marker(i);
    return text;
}

// Names count from 1: pictures(2) gives photo-640x480-1.png and photo-640x480-2.png.
QJsonArray pictures(int count, const QString &host = QStringLiteral("http://127.0.0.1:9/images/"))
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(picture(host, QStringLiteral("photo-640x480-%1.png").arg(i + 1)));
    return list;
}

bool samePixels(const QImage &a, const QImage &b)
{
    // Both sides are converted to ARGB32 so only the pixels are compared, not the format the
    // decoder chose.
    return a.size() == b.size() && a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// The bottom edge of the lowest view the fill shows in the panel.
double lowestShownBottom(const SeekHelpTableViewCell &cell)
{
    // Starts at 0 and skips hidden views, so a panel with nothing shown gives 0.
    double bottom = 0;
    for (ui::View *view : cell.dipView()->subviews()) {
        if (!view->isHidden())
            bottom = std::max(bottom, view->frame().bottom());
    }
    return bottom;
}

// Writes each callback as one string with its row and section, so both order and index paths are
// checked by comparing one joined list.
class RecordingDelegate : public SeekHelpTableViewCellDelegate {
public:
    QStringList calls;

    static QString path(const ui::IndexPath &indexPath)
    {
        return QStringLiteral("row %1 section %2").arg(indexPath.row).arg(indexPath.section);
    }
    void seekHelpModeButtonClick(const ui::IndexPath &p) override { calls << "mode " + path(p); }
    void seekHelpZanButtonClick(const ui::IndexPath &p, ui::Button *b) override
    {
        // " button" is added only when the cell passes a button along with the index path.
        calls << "zan " + path(p) + (b ? " button" : "");
    }
    void seekHelpCommentButtonClick(const ui::IndexPath &p) override { calls << "comment " + path(p); }
    void seekHelpShareButtonClick(const ui::IndexPath &p) override { calls << "share " + path(p); }
    void seekHelpCommentUserButtonClick(const ui::IndexPath &p, bool isPostTextUser, ui::Button *) override
    {
        // The author's button and a preview's button share this callback; the flag tells them
        // apart.
        calls << (isPostTextUser ? "author " : "previewer ") + path(p);
    }
    void seekHelpCheckTextButtonClick(const ui::IndexPath &p) override { calls << "fullText " + path(p); }
    void seekHelpCheckMoreCommentButtonClick(const ui::IndexPath &p) override { calls << "moreComments " + path(p); }
    void seekHelpDeleteButtonClick(const ui::IndexPath &p) override { calls << "delete " + path(p); }
    void showImageWithIndexImagePath(const ui::IndexPath &p) override { calls << "image " + path(p); }
};

class SeekHelpCellTest : public CellTest {
protected:
    // The picture the sample server sends for a thumbnail's address, cut as the cell cuts it.
    QImage thumbnail(const QString &address, const QSizeF &size)
    {
        // Fetched through the app's own downloader and resized with the same function the cell
        // uses, so the result can be compared pixel for pixel with what the cell shows.
        QImage fetched;
        bool done = false;
        app()->imageDownloader()->downloadImage(address, [&](const QImage &image, HttpError *, bool) {
            fetched = image;
            done = true;
        });
        // If the wait times out, fetched stays null and a null image is returned for the caller to
        // assert on.
        waitFor([&] { return done; });
        return fetched.isNull() ? QImage() : UIImageExtend::resizeImageWithSize(fetched, size);
    }
};

TEST_F(SeekHelpCellTest, EveryFixturePostFillsExactlyItsRowHeightOnBothWidths)
{
    // Each of the 40 fixture posts at both widths, loaded one after another into the same cell, so
    // leftovers from the row before would show.
    for (const double width : { 375.0, 320.0 }) {
        useWidth(width);
        const QList<helpData> posts = feedPosts();
        ASSERT_EQ(posts.size(), 40);
        SeekHelpTableViewCell cell(ui::TableViewCellStyle::Subtitle, QStringLiteral("replyCell"));
        for (int row = 0; row < posts.size(); ++row) {
            const helpData &record = posts.at(row);
            const double height = SeekHelpTableViewCell::heightForCellWithModel(record);
            cell.loadCellDataForCellWithModel(record, ui::IndexPath(0, row));
            const QString name = QStringLiteral("post %1 at %2").arg(record.sqTextId).arg(width);
            // The panel is the full width and 10 points shorter than the row, the gap below each
            // post.
            EXPECT_EQ(cell.dipView()->frame(), QRectF(0, 0, width, height - 10)) << name.toStdString();
            EXPECT_DOUBLE_EQ(cell.picViewHeight() + 10, height) << name.toStdString();
            // The lowest shown view ends at the panel's bottom, so the height holds no empty tail
            // and cuts nothing off.
            EXPECT_DOUBLE_EQ(lowestShownBottom(cell), height - 10) << name.toStdString();
            // The text as shown is the text measured.
            const double text = measure(cell.briefLabel()->text(), textStyle(ui::Font::systemFont(18), 0, 4), width - 20).height();
            // The text is measured in the 18-point font with line spacing 4, 20 points narrower
            // than the cell (355 at 375), and shown at most 136 points high.
            EXPECT_DOUBLE_EQ(cell.briefLabel()->frame().height(), std::min(text, 136.0)) << name.toStdString();
            // A cut text shows whole lines from its start.
            EXPECT_LE(cell.briefLabel()->textSize(width - 20).height(), cell.briefLabel()->frame().height());
        }
    }
}

TEST_F(SeekHelpCellTest, FixtureMarkersOnlyPostPicturesAndBadges)
{
    for (const double width : { 375.0, 320.0 }) {
        useWidth(width);
        SeekHelpTableViewCell cell(ui::TableViewCellStyle::Subtitle, QStringLiteral("replyCell"));

        // Post 608 is two picture markers and nothing else, without comments.
        const helpData markersOnly = feedPost(608);
        // Markers alone leave no feed text, so the label is there but 0 high at y 50.
        EXPECT_TRUE(PostText::feedText(markersOnly.sqUserPostBrief).isEmpty());
        EXPECT_DOUBLE_EQ(SeekHelpTableViewCell::heightForCellWithModel(markersOnly), 194.5);
        cell.loadCellDataForCellWithModel(markersOnly, ui::IndexPath(0, 0));
        EXPECT_EQ(cell.briefLabel()->frame(), QRectF(10, 50, width - 20, 0));
        // Three thumbnails with gaps of 6 fit between 10-point margins: (375 - 32) / 3 ≈ 114.33 at
        // 375 and 96 at 320, each 72 high.
        const double side = (width - 32) / 3;
        EXPECT_EQ(cell.picBtn(0)->frame(), QRectF(10, 65, side, 72));
        EXPECT_EQ(cell.picBtn(1)->frame(), QRectF(10 + side + 6, 65, side, 72));
        EXPECT_FALSE(cell.picBtn(1)->isHidden());
        EXPECT_TRUE(cell.picBtn(2)->isHidden());
        EXPECT_TRUE(cell.picCountLabel()->isHidden());
        // The size in the address is twice the thumbnail's: 2 × 96 × 72 gives 192x144 at 320, and
        // 2 × 114.33 gives 228 at 375.
        const QString segment = width == 320 ? QStringLiteral("/192x144/") : QStringLiteral("/228x144/");
        const SeekHelpCellLayout layout = SeekHelpCellLayout::make(markersOnly, width, SignInFacts());
        ASSERT_EQ(layout.thumbnails.size(), 2);
        for (const SeekHelpCellLayout::Thumbnail &shown : layout.thumbnails)
            EXPECT_TRUE(shown.address.contains(segment)) << shown.address.toStdString();

        // Five pictures show three thumbnails and the count on the third; three show no count.
        const helpData five = feedPost(606);
        ASSERT_EQ(five.sqTextPicArray.size(), 5);
        cell.loadCellDataForCellWithModel(five, ui::IndexPath(0, 1));
        for (int k = 0; k < 3; ++k)
            EXPECT_FALSE(cell.picBtn(k)->isHidden()) << k;
        EXPECT_FALSE(cell.picCountLabel()->isHidden());
        EXPECT_EQ(cell.picCountLabel()->text(), QStringLiteral("共5张"));
        // The count sits 35 points in from the right edge at the third thumbnail's top, 25x13.
        EXPECT_EQ(cell.picCountLabel()->frame(), QRectF(width - 35, cell.picBtn(2)->frame().top(), 25, 13));
        const helpData three = feedPost(604);
        ASSERT_EQ(three.sqTextPicArray.size(), 3);
        cell.loadCellDataForCellWithModel(three, ui::IndexPath(0, 2));
        EXPECT_FALSE(cell.picBtn(2)->isHidden());
        EXPECT_TRUE(cell.picCountLabel()->isHidden());
    }
}

TEST_F(SeekHelpCellTest, RowHeightsOfTheClosedForm)
{
    useWidth(375);
    // The cell's text measure at 375: 18-point font, spacing 4, width 355.
    const auto textHeight = [](const QString &text) {
        return measure(text, textStyle(ui::Font::systemFont(18), 0, 4), 355).height();
    };
    // Previews are measured in 12-point Helvetica with the name's runs, 309 wide (375 - 66).
    const auto previewHeight = [](const QString &name, const QString &content) {
        const community::cells::NamedText named = community::cells::namedText(name, content);
        ui::TextBlock::Style style = textStyle(ui::Font::fontWithName(QStringLiteral("Helvetica"), 12));
        style.runs = named.runs;
        return measure(named.text, style, 309).height();
    };
    const QString text = QStringLiteral("楼下的桂花开了，整个小区都是香的。");
    const QString remark = QStringLiteral("同意，秋天真好。");
    // The sums behind each height: an empty post is 50 + 47.5 + 10 = 107.5; a text starts at 63
    // instead of 50; a row of thumbnails adds 87, so markers with pictures give 194.5. Previews
    // replace 47.5 with 66 + their heights, with 14.5 between previews and 15.5 after the last, or
    // 47 when the more-replies row follows. Entries that are not objects are dropped, so the junk
    // picture list adds no row.
    const struct {
        const char *name;
        QJsonObject fields;
        double height;
    } cases[] = {
        { "empty text, no pictures, no comments", QJsonObject { { "content", "" } }, 107.5 },
        { "no content at all", QJsonObject {}, 107.5 },
        { "markers only with pictures", QJsonObject { { "content", markers(2) }, { "contentImage", pictures(2) } }, 194.5 },
        { "blanks around markers only", QJsonObject { { "content", " \t" + markers(1) + "  " }, { "contentImage", pictures(1) } },
          194.5 },
        { "text without pictures", QJsonObject { { "content", text } }, 63 + textHeight(text) + 47.5 + 10 },
        { "text with a picture", QJsonObject { { "content", text + markers(1) }, { "contentImage", pictures(1) } },
          63 + textHeight(text) + 87 + 47.5 + 10 },
        { "one preview", QJsonObject { { "content", "" }, { "comment", QJsonArray { comment("林乔", remark) } } },
          50 + 66 + previewHeight("林乔", remark) + 15.5 + 10 },
        { "two previews",
          QJsonObject { { "content", "" }, { "commentNum", 2 },
                        { "comment", QJsonArray { comment("林乔", remark), comment("周禾", remark) } } },
          50 + 66 + 2 * previewHeight("林乔", remark) + 14.5 + 15.5 + 10 },
        { "three previews of five comments",
          QJsonObject { { "content", "" }, { "commentNum", 5 },
                        { "comment", QJsonArray { comment("林乔", remark), comment("周禾", remark), comment("陈安", remark) } } },
          50 + 66 + 3 * previewHeight("林乔", remark) + 2 * 14.5 + 47 + 10 },
        { "entries that are not objects are skipped",
          QJsonObject { { "content", "" }, { "contentImage", QJsonArray { 1, "p.png", QJsonValue() } },
                        { "comment", QJsonArray { "x", comment("林乔", remark), 3 } } },
          50 + 66 + previewHeight("林乔", remark) + 15.5 + 10 },
    };
    SeekHelpTableViewCell cell(ui::TableViewCellStyle::Subtitle, QStringLiteral("newTextCell"));
    for (const auto &c : cases) {
        const helpData record = post(c.fields);
        EXPECT_DOUBLE_EQ(SeekHelpTableViewCell::heightForCellWithModel(record), c.height) << c.name;
        cell.loadCellDataForCellWithModel(record, ui::IndexPath(0, 0));
        // The loaded cell reaches the same height the static measure gives, for every case.
        EXPECT_DOUBLE_EQ(cell.picViewHeight() + 10, c.height) << c.name;
    }
}

TEST_F(SeekHelpCellTest, TextOfSixLinesShowsFullTextButtonAndNotOnePointLess)
{
    useWidth(320);
    const helpData record = post(QJsonObject { { "content", QStringLiteral("街坊") } });
    // Measured once and then given fixed text heights, so the six-line cut is tested at exact
    // values.
    SeekHelpCellLayout::Measures measures = SeekHelpCellLayout::measure(record, 320);
    // The cut starts at 136: at 136 and 300 the label is 136 high and the full-text button sits at
    // 63 + 136 + 4 = 203, ending the content at 217; at 135 the row is 63 + 135 + 57.5 = 255.5.
    for (const double measured : { 136.0, 135.0, 300.0 }) {
        measures.text = measured;
        const SeekHelpCellLayout layout = SeekHelpCellLayout::place(record, 320, SignInFacts(), measures);
        const bool cut = measured >= 136;
        EXPECT_EQ(layout.showsCheckButton, cut) << measured;
        EXPECT_EQ(layout.briefLabel, QRectF(10, 63, 300, cut ? 136 : measured)) << measured;
        if (cut)
            EXPECT_EQ(layout.checkBtn, QRectF(10, 203, 50, 14));
        EXPECT_DOUBLE_EQ(layout.rowHeight, (cut ? 217 : 63 + measured) + 47.5 + 10) << measured;
    }

    // A long text as the cell lays it out.
    QString longText;
    // Grows the text until it is at least 200 high at width 300, so it is surely past the cut.
    while (measure(longText, textStyle(ui::Font::systemFont(18), 0, 4), 300).height() < 200)
        longText += QStringLiteral("小区门口新开了一家面包店，刚出炉的吐司很香。");
    SeekHelpTableViewCell cell(ui::TableViewCellStyle::Subtitle, QStringLiteral("replyCell"));
    cell.loadCellDataForCellWithModel(post(QJsonObject { { "content", longText } }), ui::IndexPath(0, 0));
    EXPECT_FALSE(cell.checkBtn()->isHidden());
    EXPECT_EQ(cell.checkBtn()->title(), QStringLiteral("查看全文"));
    EXPECT_EQ(cell.checkBtn()->frame(), QRectF(10, 203, 50, 14));
    EXPECT_EQ(cell.briefLabel()->frame(), QRectF(10, 63, 300, 136));
    EXPECT_GT(cell.briefLabel()->numberOfLines(), 0);
    EXPECT_LE(cell.briefLabel()->textSize(300).height(), 136);
    // The label keeps the whole text; only its frame cuts it.
    EXPECT_EQ(cell.briefLabel()->text(), longText);
    // A reused cell with a short text hides the button again.
    cell.loadCellDataForCellWithModel(post(QJsonObject { { "content", QStringLiteral("街坊") } }), ui::IndexPath(0, 0));
    EXPECT_TRUE(cell.checkBtn()->isHidden());
}

TEST_F(SeekHelpCellTest, MarkersBecomeBlanksTrimmedAtTheEndsOnly)
{
    useWidth(375);
    SeekHelpTableViewCell cell(ui::TableViewCellStyle::Subtitle, QStringLiteral("replyCell"));
    // Markers become blanks and blanks and tabs are trimmed at the ends, while a text without
    // markers is shown as it is, blanks included.
    cell.loadCellDataForCellWithModel(post(QJsonObject { { "content", " \t前" + markers(1) + "后 " },
                                                         { "contentImage", pictures(1) } }),
                                      ui::IndexPath(0, 0));
    EXPECT_EQ(cell.briefLabel()->text(), QStringLiteral("前 后"));
    cell.loadCellDataForCellWithModel(post(QJsonObject { { "content", "  前后 " } }), ui::IndexPath(0, 0));
    EXPECT_EQ(cell.briefLabel()->text(), QStringLiteral("  前后 "));
}

TEST_F(SeekHelpCellTest, RepliesRowCountsTheCommentsThePreviewsLeaveOut)
{
    useWidth(375);
    const QJsonArray three { comment("林乔", "一"), comment("周禾", "二"), comment("陈安", "三") };
    const QJsonArray two { comment("林乔", "一"), comment("周禾", "二") };
    // The row shows only with three previews and more comments than three; it counts the rest.
    // Five gives 2, the text "12" gives 9, and 4 with two previews, exactly 3, or an unreadable
    // count give no row.
    const struct {
        QJsonValue count;
        QJsonArray previews;
        QString row;
    } cases[] = {
        { 5, three, QStringLiteral("查看2条回复") },
        { "12", three, QStringLiteral("查看9条回复") },
        { 4, two, QString() },
        { 3, three, QString() },
        { "many", three, QString() },
    };
    SeekHelpTableViewCell cell(ui::TableViewCellStyle::Subtitle, QStringLiteral("replyCell"));
    for (const auto &c : cases) {
        cell.loadCellDataForCellWithModel(post(QJsonObject { { "content", "" }, { "commentNum", c.count },
                                                             { "comment", c.previews } }),
                                          ui::IndexPath(0, 0));
        const std::string name = c.count.toVariant().toString().toStdString();
        EXPECT_EQ(cell.checkMoreBtn()->isHidden(), c.row.isEmpty()) << name;
        EXPECT_EQ(cell.lineCenterLabel()->isHidden(), c.row.isEmpty()) << name;
        // The row and its centre label take the place of the plain line: one of the two is always
        // hidden.
        EXPECT_EQ(cell.line()->isHidden(), !c.row.isEmpty()) << name;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(cell.previewLabel(k)->isHidden(), k >= c.previews.size()) << name << k;
        if (c.row.isEmpty())
            continue;
        EXPECT_EQ(cell.checkMoreBtn()->title(), c.row);
        const double third = cell.previewLabel(2)->frame().bottom();
        // The row starts 15.5 below the third preview and spans the width, 31 high; the panel ends
        // 47 below that preview.
        EXPECT_EQ(cell.checkMoreBtn()->frame(), QRectF(0, third + 15.5, 375, 31));
        EXPECT_DOUBLE_EQ(cell.picViewHeight(), third + 47);
    }
    // The fixture post with twelve comments shows three of them and the row for the rest.
    cell.loadCellDataForCellWithModel(feedPost(603), ui::IndexPath(0, 0));
    EXPECT_EQ(cell.checkMoreBtn()->title(), QStringLiteral("查看9条回复"));
}

TEST_F(SeekHelpCellTest, PreviewsColourTheNameAndCoverItWithTheirButton)
{
    useWidth(375);
    SeekHelpTableViewCell cell(ui::TableViewCellStyle::Subtitle, QStringLiteral("replyCell"));
    QJsonObject nameless = comment(QString(), QStringLiteral("没有名字"));
    nameless.insert("memberName", QJsonValue());
    cell.loadCellDataForCellWithModel(post(QJsonObject { { "content", "" },
                                                         { "comment", QJsonArray { comment("林乔", "你好"), nameless } } }),
                                      ui::IndexPath(0, 0));
    ui::Label *first = cell.previewLabel(0);
    EXPECT_EQ(first->text(), QStringLiteral("林乔 你好"));
    ASSERT_EQ(first->runs().size(), 2);
    // The first run colours just the name, two characters, in the accent colour; the rest of the
    // text is black.
    EXPECT_EQ(first->runs().at(0).length, 2);
    EXPECT_EQ(first->runs().at(0).color, QColor(0x0a, 0xbf, 0xcf));
    EXPECT_EQ(first->runs().at(1).color, QColor(0, 0, 0));
    // The avatar sits 15 below the 97.5 at which previews start, and the text starts 6 to its
    // right at x 46.
    EXPECT_EQ(cell.previewAvatar(0)->frame(), QRectF(20, 97.5 + 15, 20, 20));
    EXPECT_EQ(first->frame().topLeft(), QPointF(46, 116));
    const double nameWidth = community::cells::lineWidth(QStringLiteral("林乔"), ui::Font::systemFont(12));
    // The button covers avatar, gap and name: 20 + 6 + the name's width in the 12-point font.
    EXPECT_EQ(cell.previewButton(0)->frame(), QRectF(20, 112.5, 26 + nameWidth, 20));
    // A name that is not text gives a text beginning with the blank and a button over the avatar.
    EXPECT_EQ(cell.previewLabel(1)->text(), QStringLiteral(" 没有名字"));
    EXPECT_EQ(cell.previewButton(1)->frame().width(), 26);
    // Each later preview starts 11 below the text above it.
    EXPECT_EQ(cell.previewAvatar(1)->frame().top(), first->frame().bottom() + 11);
    EXPECT_TRUE(cell.previewAvatar(2)->isHidden());
    // An unused preview is hidden and shrunk to no size.
    EXPECT_EQ(cell.previewAvatar(2)->frame().size(), QSizeF(0, 0));
}

TEST_F(SeekHelpCellTest, LongNameIsCutAt160AndTheAuthorButtonCoversIt)
{
    useWidth(375);
    QString name = QStringLiteral("社区");
    // Grows the name past 200 points so the 160 cut must apply.
    while (community::cells::lineWidth(name, ui::Font::systemFont(15)) <= 200)
        name += QStringLiteral("热心的邻居");
    SeekHelpTableViewCell cell(ui::TableViewCellStyle::Subtitle, QStringLiteral("replyCell"));
    cell.loadCellDataForCellWithModel(post(QJsonObject { { "memberName", name }, { "createTime", "2026-11-20 08:00" },
                                                         { "location", "杭州市" } }),
                                      ui::IndexPath(0, 0));
    EXPECT_EQ(cell.nickNameLabel()->frame().topLeft(), QPointF(53, 25));
    EXPECT_EQ(cell.nickNameLabel()->frame().width(), 160);
    // The author button runs from x 10 to the cut name's end: 53 + 160 - 10 = 203 wide.
    EXPECT_EQ(cell.userBtn()->frame(), QRectF(10, 15, 203, 35));
    const QRectF time = cell.timeLabel()->frame();
    EXPECT_DOUBLE_EQ(time.right(), 365);
    EXPECT_EQ(time.top(), 30);
    // The place fills from 10 right of the button (223) to the time, which ends 10 from the right
    // edge.
    EXPECT_EQ(cell.locationLabel()->frame(), QRectF(223, 30, time.left() - 223, 10));
}

TEST_F(SeekHelpCellTest, DeleteAndLikeFollowTheMemberLooking)
{
    useWidth(320);
    const helpData liked = post(QJsonObject { { "content", "" }, { "memberId", 1002 }, { "is_joint", 1 } });
    const helpData notLiked = post(QJsonObject { { "content", "" }, { "memberId", 1002 }, { "is_joint", 0 } });
    const struct {
        const char *name;
        SignInFacts viewer;
        const helpData &record;
        bool deletes;
        bool likeSelected;
    } cases[] = {
        { "manager on another's post", { true, "1001", true }, liked, true, true },
        { "author on their own post", { true, "1002", false }, notLiked, true, false },
        { "member on another's post", { true, "1003", false }, liked, false, true },
        { "signed out with the author's id kept", { false, "1002", true }, liked, false, false },
    };
    SeekHelpTableViewCell cell(ui::TableViewCellStyle::Subtitle, QStringLiteral("replyCell"));
    for (const auto &c : cases) {
        cell.loadCellDataForCellWithModel(c.record, ui::IndexPath(0, 0), 320, c.viewer);
        EXPECT_EQ(!cell.delBtn()->isHidden(), c.deletes) << c.name;
        EXPECT_EQ(cell.zanBtn()->isSelected(), c.likeSelected) << c.name;
        const double top = cell.shareBtn()->frame().top();
        EXPECT_EQ(top, 65);
        // At 320 the share button ends 10 from the edge at 288; a shown delete pushes it to 260.
        // Comment and like each sit 51 to the left of the button after them, 45x22, all at y 65.
        EXPECT_EQ(cell.shareBtn()->frame(), QRectF(c.deletes ? 260 : 288, top, 22, 22)) << c.name;
        EXPECT_EQ(cell.commentBtn()->frame(), QRectF(cell.shareBtn()->frame().x() - 51, top, 45, 22)) << c.name;
        EXPECT_EQ(cell.zanBtn()->frame(), QRectF(cell.commentBtn()->frame().x() - 51, top, 45, 22)) << c.name;
    }

    // The session as stored: a signed-in manager.
    platform::UserDefaults::standard().setValue(QStringLiteral("memberId"), QStringLiteral("1001"));
    platform::UserDefaults::standard().setValue(QStringLiteral("isManager"), true);
    MemberSession::shared().setHasLogined(true);
    cell.loadCellDataForCellWithModel(notLiked, ui::IndexPath(0, 0));
    EXPECT_FALSE(cell.delBtn()->isHidden());
    MemberSession::shared().setHasLogined(false);
    cell.loadCellDataForCellWithModel(notLiked, ui::IndexPath(0, 0));
    EXPECT_TRUE(cell.delBtn()->isHidden());
}

TEST_F(SeekHelpCellTest, EveryTapReportsItsRowToTheDelegate)
{
    useWidth(375);
    // The marker with 400 characters shows a thumbnail and the full-text button; three previews
    // with seven comments show the more-replies row.
    const helpData record = post(QJsonObject {
        { "content", markers(1) + QString(400, QChar(u'长')) }, { "contentImage", pictures(1) }, { "memberId", 1002 },
        { "memberName", "林乔" }, { "sectionName", "邻里互助" }, { "commentNum", 7 }, { "jointNum", 3 },
        { "comment", QJsonArray { comment("周禾", "一"), comment("陈安", "二"), comment("许言", "三") } } });
    auto *cell = new SeekHelpTableViewCell(ui::TableViewCellStyle::Subtitle, QStringLiteral("replyCell"));
    RecordingDelegate delegate;
    cell->setDelegate(&delegate);
    cell->loadCellDataForCellWithModel(record, ui::IndexPath(1, 4), 375, SignInFacts { true, "1002", false });
    cell->setFrame(QRectF(0, 0, 375, SeekHelpTableViewCell::heightForCellWithModel(record)));
    showInWindow(cell);

    // Tapped in screen order; each must reach the delegate once, in that order.
    for (ui::View *view : QList<ui::View *> { cell->userBtn(), cell->checkBtn(), cell->modeBtn(), cell->zanBtn(),
                                              cell->commentBtn(), cell->shareBtn(), cell->delBtn(),
                                              cell->previewButton(0), cell->previewButton(2), cell->checkMoreBtn() })
        EXPECT_TRUE(tap(view)) << view->className().toStdString();
    // Previews report the preview's index in the section slot (0 and 2), not the cell's section 1.
    EXPECT_EQ(delegate.calls.join(u'|').toStdString(),
              QStringList({ "author row 4 section 1", "fullText row 4 section 1", "mode row 4 section 1",
                            "zan row 4 section 1 button", "comment row 4 section 1", "share row 4 section 1",
                            "delete row 4 section 1", "previewer row 4 section 0", "previewer row 4 section 2",
                            "moreComments row 4 section 1" }).join(u'|').toStdString());
    EXPECT_EQ(cell->zanBtn()->title(), QStringLiteral("3"));
    EXPECT_EQ(cell->commentBtn()->title(), QStringLiteral("7"));

    // A thumbnail takes no touch; the delegate gone, taps do nothing.
    EXPECT_FALSE(cell->picBtn(0)->isUserInteractionEnabled());
    delegate.calls.clear();
    {
        RecordingDelegate shortLived;
        cell->setDelegate(&shortLived);
    }
    EXPECT_TRUE(tap(cell->shareBtn()));
    EXPECT_TRUE(delegate.calls.isEmpty());
}

TEST_F(SeekHelpCellTest, PanelLightensWhileTouched)
{
    useWidth(375);
    SeekHelpTableViewCell cell(ui::TableViewCellStyle::Subtitle, QStringLiteral("replyCell"));
    // The cell is grey around a white panel; touch or selection makes the panel off-white until
    // both are cleared.
    EXPECT_EQ(cell.backgroundColor(), QColor(0xee, 0xee, 0xee));
    cell.setHighlighted(true, false);
    EXPECT_EQ(cell.dipView()->backgroundColor(), QColor(0xfd, 0xfc, 0xfc));
    cell.setSelected(true, false);
    EXPECT_EQ(cell.dipView()->backgroundColor(), QColor(0xfd, 0xfc, 0xfc));
    cell.setSelected(false, false);
    EXPECT_EQ(cell.dipView()->backgroundColor(), QColor(0xff, 0xff, 0xff));
    cell.setHighlighted(true, false);
    cell.setHighlighted(false, false);
    EXPECT_EQ(cell.dipView()->backgroundColor(), QColor(0xff, 0xff, 0xff));
}

TEST_F(SeekHelpCellTest, LatePictureOfAnEarlierPostNeverLandsOnTheRefilledCell)
{
    useWidth(375);
    launchApp();
    const QString host = url(QStringLiteral("/images/"));
    const helpData first = post(QJsonObject { { "content", markers(1) }, { "memberAvatar", picture(host, "avatar-80x80-1.png") },
                                              { "contentImage", QJsonArray { picture(host, "photo-640x480-1.png") } } });
    const helpData second = post(QJsonObject { { "content", markers(1) },
                                               { "contentImage", QJsonArray { picture(host, "photo-480x480-3.png") } } });
    SeekHelpTableViewCell cell(ui::TableViewCellStyle::Subtitle, QStringLiteral("replyCell"));
    const QString firstAddress = SeekHelpCellLayout::make(first, 375, SignInFacts()).thumbnails.first().address;
    // Both of the first post's pictures are delayed 0.4 s, so they arrive after the cell holds the
    // second post.
    m_server->setDelay(QUrl(firstAddress).path(), 0.4);
    m_server->setDelay(QUrl(first.sqUserImageString).path(), 0.4);

    cell.loadCellDataForCellWithModel(first, ui::IndexPath(0, 0));
    EXPECT_EQ(cell.pictureAddress(cell.picBtn(0)), firstAddress);
    cell.loadCellDataForCellWithModel(second, ui::IndexPath(0, 1));
    const QString secondAddress = cell.pictureAddress(cell.picBtn(0));
    KWImageDownloader *downloader = app()->imageDownloader();
    // Waits until every download ends, then drains the queued work that would put a picture into
    // the cell.
    ASSERT_TRUE(waitFor([&] { return downloader->downloadOperationCount() == 0; }));
    drain();
    // Both pictures came, the first one late and once.
    EXPECT_EQ(m_server->requests(QUrl(firstAddress).path()).size(), 1);
    EXPECT_EQ(m_server->requests(QUrl(secondAddress).path()).size(), 1);
    const QImage expected = thumbnail(secondAddress, cell.picBtn(0)->size());
    ASSERT_FALSE(expected.isNull());
    ASSERT_FALSE(samePixels(expected, thumbnail(firstAddress, cell.picBtn(0)->size())));
    EXPECT_TRUE(samePixels(cell.picBtn(0)->image().image(), expected));
    // The second post has no avatar: the placeholder stays though the first one's arrived.
    EXPECT_EQ(cell.userHeadImage()->image().image(), community::cells::packaged("sqHead.png").image());
}

TEST_F(SeekHelpCellTest, PictureWithoutDirKeepsThePlaceholderAndAsksNothing)
{
    useWidth(375);
    launchApp();
    const QString host = url(QStringLiteral("/images/"));
    const helpData record = post(QJsonObject {
        { "content", markers(2) },
        { "contentImage", QJsonArray { picture(host, "photo-640x480-1.png", ""), picture(host, "photo-480x480-3.png") } } });
    SeekHelpTableViewCell cell(ui::TableViewCellStyle::Subtitle, QStringLiteral("replyCell"));
    cell.loadCellDataForCellWithModel(record, ui::IndexPath(0, 0));
    // A picture with an empty dir gets no address; its thumbnail keeps the placeholder.
    EXPECT_TRUE(cell.pictureAddress(cell.picBtn(0)).isEmpty());
    const QImage placeholder = cell.picBtn(0)->image().image();
    ASSERT_FALSE(placeholder.isNull());
    const QImage expected = thumbnail(cell.pictureAddress(cell.picBtn(1)), cell.picBtn(1)->size());
    ASSERT_FALSE(expected.isNull());
    // The other thumbnail still loads, which shows the loading ran before the first one's
    // placeholder is checked.
    ASSERT_TRUE(waitFor([&] { return samePixels(cell.picBtn(1)->image().image(), expected); }));
    drain();
    EXPECT_EQ(cell.picBtn(0)->image().image(), placeholder);
    // No request is logged under that path.
    EXPECT_TRUE(m_server->requests(QStringLiteral("/images/")).isEmpty());
}

TEST_F(SeekHelpCellTest, SectionRowPutsTheCountSevenPointsRightOfTheFittedName)
{
    useWidth(375);
    modeTableViewCell cell;
    for (const QString &name : { QStringLiteral("邻里"), QStringLiteral("二手转让与闲置物品交换以及各种杂七杂八的事情") }) {
        sectionModel section;
        section.modelWithDic(QJsonObject { { "id", 3 }, { "name", name }, { "seekhelp_total", 12 } });
        cell.loadSectionData(section);
        const QRectF nameFrame = cell.modeNameLabel()->frame();
        EXPECT_EQ(nameFrame.topLeft(), QPointF(55, 14));
        // The name label is as wide as its text in the 15-point font, so the count sits 7 to the
        // right of the name's end at y 18, short name or long.
        EXPECT_DOUBLE_EQ(nameFrame.width(), community::cells::lineWidth(name, ui::Font::systemFont(15)));
        EXPECT_EQ(cell.modeCountLabel()->text(), QStringLiteral("12"));
        EXPECT_EQ(cell.modeCountLabel()->frame().topLeft(), QPointF(nameFrame.right() + 7, 18));
        // Without a picture address the packaged picture stands in.
        EXPECT_FALSE(cell.modeImageView()->image().isNull());
    }
    EXPECT_EQ(cell.reuseIdentifier(), QStringLiteral("modeCellId"));
    EXPECT_EQ(cell.separator()->frame(), QRectF(55, 43.5, 345, 0.5));

    SectionTableViewCell choice;
    choice.setColor(QStringLiteral("0abfcf"));
    // A hex colour without a "#" gives a selected background of that colour at 0.2 opacity.
    EXPECT_EQ(choice.selectedBackgroundView()->backgroundColor(), QColor::fromRgbF(0x0a / 255.0, 0xbf / 255.0, 0xcf / 255.0, 0.2));
    EXPECT_EQ(choice.sectionNameLabel()->frame(), QRectF(55, 14, 200, 15));
}

} // namespace
} // namespace communitytest
