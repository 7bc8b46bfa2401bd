// The member page's timeline day cell and the member lists' cells: what a row shows, its height
// from the same layout, the date's two sizes and the buttons' reports.
#include "CellTestSupport.h"

#include "community/member/UserCenterTableViewCell.h"
#include "community/member/aboutMeTableViewCell.h"
#include "community/member/checkMoreTableViewCell.h"
#include "community/member/userCenterDataModel.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"

#include <QtCore/QJsonArray>

namespace communitytest {
namespace {

// Six copies of the sentence make the text run well past three lines at a 375-point width, so both
// cells' three-line cut is exercised.
const QString kLongText = QStringLiteral("这是一段很长很长的帖子文字，用来看三行以后是不是被截断了。").repeated(6);

// Builds one timeline entry. The same text goes into ucTextStr and ucBrieafStr, so the checks hold
// whichever field a cell reads, and every entry shares ucId "601".
userCenterData entry(const QString &type, const QString &text, const QString &more = QString(), const QString &picture = QString())
{
    userCenterData data;
    data.ucType = type;
    data.ucTextStr = text;
    data.ucBrieafStr = text;
    data.ucMore = more;
    data.ucImageStr = picture;
    data.ucId = QStringLiteral("601");
    return data;
}

// Records each delegate callback in arrival order. A test can then check both how many reports a
// tap produced and which IndexPath each one carried.
class Reports : public UserCenterTableViewCellDelegate, public aboutMeTableViewCellDelegate {
public:
    void UserCenterTableViewCellButtonClick(const ui::IndexPath &indexPath) override { viewAll << indexPath; }
    void aboutMeCellGotoUserCenter(const ui::IndexPath &indexPath) override { member << indexPath; }
    QList<ui::IndexPath> viewAll;
    QList<ui::IndexPath> member;
};

class MemberCellsTest : public CellTest {
protected:
    void SetUp() override
    {
        CellTest::SetUp();
        // The fixed heights checked below (76, 59, 95, 62) are measured against this 375-point
        // width. The one-line measure in the list test subtracts 93 from it for the text column.
        useWidth(375);
    }
};

// Answers the size of one styled run of a label, falling back to the pixel size because
// QFont::pointSizeF() is -1 for a font set in pixels. A missing run, or a run without its own
// font, gives -1, which no expectation matches.
double runSize(const ui::Label *label, int run)
{
    const QList<ui::TextRun> runs = label->runs();
    if (run >= runs.size() || !runs.at(run).font)
        return -1;
    const QFont &font = *runs.at(run).font;
    return font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize();
}

} // namespace

TEST_F(MemberCellsTest, ADaysRowsArePostsThenTwoCommentsThenLikesWithViewAllOnTheSecondOfAGroup)
{
    userCenterDataModel day;
    day.monthStr = QStringLiteral("3");
    day.dayStr = QStringLiteral("7");
    // A day's rows come in a fixed order: the two posts are rows 0 and 1, the two comments rows 2
    // and 3, the like row 4, and row 5 lies past the end.
    day.seekArray = { entry(QStringLiteral("text"), QStringLiteral("一")), entry(QStringLiteral("text"), QStringLiteral("二")) };
    day.commentArray = { entry(QStringLiteral("comment"), QStringLiteral("评论甲"), QStringLiteral("5")),
                         entry(QStringLiteral("comment"), QStringLiteral("评论乙"), QStringLiteral("5")) };
    // The hidden marker div sits between "abc" and "def". The like row expects it gone, leaving
    // "abc def".
    day.zanArray = { entry(QStringLiteral("joint"), QStringLiteral("abc") + QStringLiteral("<div z3q_mark=\"pic_0\" style=\"display:none\"></div>") + QStringLiteral("def")) };

    auto *cell = new UserCenterTableViewCell;
    Reports reports;
    cell->setDelegate(&reports);
    // The frame is set before the cell is shown, so its labels lay out at the full 375 width that
    // the static height assumes.
    cell->setFrame(QRectF(0, 0, 375, 100));
    showInWindow(cell);
    // Loads the one cell for the given row and returns the static height for the same model and
    // path. Each check then compares what the cell laid out with what a table would be told.
    const auto fill = [&](int row, int section = 0) {
        cell->loadUserCenterCellDataWithModel(day, ui::IndexPath(section, row));
        return UserCenterTableViewCell::heightForUserCenterCellWithModel(day, ui::IndexPath(section, row));
    };

    // Row 0: the date, "3-" in 15 points and "7" in 24.
    fill(0);
    EXPECT_FALSE(cell->timeLabel()->isHidden());
    EXPECT_EQ(cell->timeLabel()->text(), QStringLiteral("3-7"));
    // Run 0 covers "3-" and run 1 covers "7"; each run carries its own font size.
    EXPECT_EQ(runSize(cell->timeLabel(), 0), 15);
    EXPECT_EQ(runSize(cell->timeLabel(), 1), 24);
    EXPECT_EQ(cell->textLabel()->text(), QStringLiteral("一"));
    fill(1);
    // Only the first row of a day shows the date; later rows of the same day hide it.
    EXPECT_TRUE(cell->timeLabel()->isHidden());
    EXPECT_EQ(cell->textLabel()->text(), QStringLiteral("二"));
    // Row 2 is the first comment: no view-all button.
    fill(2);
    EXPECT_EQ(cell->commentLabel()->text(), QStringLiteral("评论甲"));
    EXPECT_TRUE(cell->checkMoreBtn()->isHidden());
    // Row 3, the second comment, carries "view all 5", 23 points more.
    const double second = fill(3);
    EXPECT_EQ(cell->commentLabel()->text(), QStringLiteral("评论乙"));
    EXPECT_FALSE(cell->checkMoreBtn()->isHidden());
    EXPECT_EQ(cell->checkMoreBtn()->title(), QStringLiteral("查看全部5个评论"));
    // The comment row's height is derived from its laid-out label: the label height plus 48 when
    // the view-all button is present.
    EXPECT_EQ(second, cell->commentLabel()->height() + 48);
    // The dipView background stretches over the whole row height.
    EXPECT_EQ(cell->dipView()->height(), second);
    // Row 4, the like: the grey "  赞了" and the text with its marker joined away.
    EXPECT_EQ(fill(4), 37);
    EXPECT_EQ(cell->zanLabel()->text(), QStringLiteral("  赞了 abc def"));
    // Two runs: the first 4 characters (two spaces and the two-character verb) in the minor-text
    // colour, and the remainder in the default style.
    ASSERT_EQ(cell->zanLabel()->runs().size(), 2);
    EXPECT_EQ(cell->zanLabel()->runs().at(0).length, 4);
    EXPECT_EQ(cell->zanLabel()->runs().at(0).color, community::cells::colour::kMinorText);
    // layoutFor answers Kind::None for a row beyond the last group rather than failing.
    EXPECT_EQ(UserCenterTableViewCell::layoutFor(day, ui::IndexPath(0, 5)).kind, UserCenterTableViewCell::Kind::None);

    // The view-all button of row 1 in section 2 is tagged 200001 and reports that row.
    userCenterDataModel likes;
    likes.zanArray = { entry(QStringLiteral("joint"), QStringLiteral("a"), QStringLiteral("3")),
                       entry(QStringLiteral("joint"), QStringLiteral("b"), QStringLiteral("3")) };
    cell->loadUserCenterCellDataWithModel(likes, ui::IndexPath(2, 1));
    // 200001 is the tag expected for section 2, row 1. The tap below checks that the report
    // carries that same IndexPath back.
    EXPECT_EQ(cell->checkMoreBtn()->tag(), 200001);
    EXPECT_EQ(cell->checkMoreBtn()->title(), QStringLiteral("查看全部3个赞"));
    // A like row with the button is 60 and one without it is 37, so the button adds 60 − 37 = 23.
    EXPECT_EQ(UserCenterTableViewCell::heightForUserCenterCellWithModel(likes, ui::IndexPath(2, 1)), 60);
    // The button needs its laid-out frame before tap() can hit it.
    window()->layoutIfNeeded();
    ASSERT_TRUE(tap(cell->checkMoreBtn()));
    ASSERT_EQ(reports.viewAll.size(), 1);
    EXPECT_EQ(reports.viewAll.first(), ui::IndexPath(2, 1));
    // Lowering the second like's "more" from 3 to 2, the number of likes held, removes the button,
    // and the row drops back to 37.
    likes.zanArray[1].ucMore = QStringLiteral("2");
    EXPECT_EQ(UserCenterTableViewCell::heightForUserCenterCellWithModel(likes, ui::IndexPath(2, 1)), 37);

    // One comment with "more" 9 has no button: the button needs a second comment.
    userCenterDataModel one;
    one.commentArray = { entry(QStringLiteral("comment"), QStringLiteral("只有一条"), QStringLiteral("9")) };
    cell->loadUserCenterCellDataWithModel(one, ui::IndexPath(0, 0));
    EXPECT_TRUE(cell->checkMoreBtn()->isHidden());
    // layoutFor agrees with the loaded cell: a single comment gets no view-all, whatever its
    // "more" says.
    EXPECT_FALSE(UserCenterTableViewCell::layoutFor(one, ui::IndexPath(0, 0)).viewAll);

    // A long post without a picture is cut to three lines: 65 points, row 76.
    userCenterDataModel longPost;
    longPost.seekArray = { entry(QStringLiteral("text"), kLongText) };
    // Three cut lines give a 65-point label, and the row adds 11 around it (76 − 65).
    EXPECT_EQ(UserCenterTableViewCell::heightForUserCenterCellWithModel(longPost, ui::IndexPath(0, 0)), 76);
    cell->loadUserCenterCellDataWithModel(longPost, ui::IndexPath(0, 0));
    EXPECT_EQ(cell->textLabel()->height(), 65);
    // A post with a picture: 59, the picture count and the brief.
    userCenterDataModel picture;
    userCenterData withPicture = entry(QStringLiteral("text"), QStringLiteral("有图"), QString(), url(QStringLiteral("/images/generated/photo-640x480-1.png")));
    withPicture.ucImageCount = QStringLiteral("2");
    picture.seekArray = { withPicture };
    // With a picture the row is 59, whatever the length of the text.
    EXPECT_EQ(UserCenterTableViewCell::heightForUserCenterCellWithModel(picture, ui::IndexPath(0, 0)), 59);
    cell->loadUserCenterCellDataWithModel(picture, ui::IndexPath(0, 0));
    EXPECT_EQ(cell->imageTotalCount()->text(), QStringLiteral("共2张"));
    // The same cell was just filled with a long text post, and this fill must hide its text label
    // rather than keep it.
    EXPECT_TRUE(cell->textLabel()->isHidden()) << "nothing of the earlier fill stays";
}

TEST_F(MemberCellsTest, TouchingARowGreysItsPanelAndItsBubble)
{
    userCenterDataModel day;
    day.commentArray = { entry(QStringLiteral("comment"), QStringLiteral("评论")) };
    UserCenterTableViewCell cell;
    cell.loadUserCenterCellDataWithModel(day, ui::IndexPath(0, 0));
    cell.setHighlighted(true, false);
    // Highlighting swaps the bubble for the image bubble(true) answers.
    EXPECT_EQ(cell.picImage()->image(), UserCenterTableViewCell::bubble(true));
    // The cap insets mark the bubble's edges that stay unstretched as the image grows around the
    // comment.
    EXPECT_EQ(cell.picImage()->image().capInsets(), ui::EdgeInsets(20, 30, 2, 2));
    cell.setHighlighted(false, false);
    EXPECT_EQ(cell.picImage()->image(), UserCenterTableViewCell::bubble(false));
    // Unhighlighted, the panel behind the row is transparent.
    EXPECT_EQ(cell.backImageView()->backgroundColor(), QColor(Qt::transparent));
}

TEST_F(MemberCellsTest, AListEntryShowsItsDateInTwoSizesAndHasItsKindsHeight)
{
    checkMoreTableViewCell cell;
    const userCenterData post = entry(QStringLiteral("seekhelp"), QStringLiteral("短"));
    // Month and day come as separate arguments, and the label joins them with a dash.
    cell.loadUserCenterCellDataWithModel(post, QStringLiteral("06"), QStringLiteral("12"), QStringLiteral("seekhelp"));
    EXPECT_EQ(cell.timeLabel()->text(), QStringLiteral("06-12"));
    EXPECT_EQ(runSize(cell.timeLabel(), 0), 15);
    EXPECT_EQ(runSize(cell.timeLabel(), 1), 24);
    // The small run is 3 characters long: the two-digit month and the dash.
    EXPECT_EQ(cell.timeLabel()->runs().at(0).length, 3);

    // No month or day given and none in the entry: an empty date column.
    cell.loadUserCenterCellDataWithModel(post, QString(), QString(), QStringLiteral("seekhelp"));
    // Empty month and day arguments, with an entry that has no date of its own, give an empty
    // label.
    EXPECT_EQ(cell.timeLabel()->text(), QString());
    userCenterData dated = post;
    dated.ucMonthStr = QStringLiteral("11");
    dated.ucDayStr = QStringLiteral("20");
    // With empty arguments the cell takes the date from the entry's ucMonthStr and ucDayStr.
    cell.loadUserCenterCellDataWithModel(dated, QString(), QString(), QStringLiteral("seekhelp"));
    EXPECT_EQ(cell.timeLabel()->text(), QStringLiteral("11-20"));

    // A long post without a picture: three lines, 95 high; a one-line one its line + 30.
    const userCenterData longPost = entry(QStringLiteral("seekhelp"), kLongText);
    EXPECT_EQ(checkMoreTableViewCell::heightForUserCenterCellWithModel(longPost, QStringLiteral("seekhelp")), 95);
    // Measures one line the way the cell does: a 15-point system font in a column 375 − 93 = 282
    // points wide. The row adds 30 to that height.
    const double line = community::cells::measure(QStringLiteral("短"), community::cells::textStyle(ui::Font::systemFont(15), 0, 5), 375 - 93).height();
    EXPECT_EQ(checkMoreTableViewCell::heightForUserCenterCellWithModel(post, QStringLiteral("seekhelp")), line + 30);
    // A like is 62; a like of a post that is only a picture marker shows "  赞了 ".
    const userCenterData like = entry(QStringLiteral("joint"), QStringLiteral("<div z3q_mark=\"pic_0\" style=\"display:none\"></div>"));
    EXPECT_EQ(checkMoreTableViewCell::heightForUserCenterCellWithModel(like, QStringLiteral("joint")), 62);
    cell.loadUserCenterCellDataWithModel(like, QString(), QString(), QStringLiteral("joint"));
    // Text that is only the marker leaves nothing after the verb, so the label ends in its
    // trailing space and the text label is hidden.
    EXPECT_EQ(cell.zanLabel()->text(), QStringLiteral("  赞了 "));
    EXPECT_TRUE(cell.textLabel()->isHidden());
    // A comment: its bubble around its text.
    const userCenterData comment = entry(QStringLiteral("comment"), QStringLiteral("一条评论"));
    cell.loadUserCenterCellDataWithModel(comment, QString(), QString(), QStringLiteral("comment"));
    // A comment row is its label plus 50, and the bubble wraps the label with 20 extra points.
    EXPECT_EQ(checkMoreTableViewCell::heightForUserCenterCellWithModel(comment, QStringLiteral("comment")),
              cell.commentLabel()->height() + 50);
    EXPECT_EQ(cell.picImage()->height(), cell.commentLabel()->height() + 20);
    // An unrecognised kind such as "x" has height 0.
    EXPECT_EQ(checkMoreTableViewCell::heightForUserCenterCellWithModel(comment, QStringLiteral("x")), 0);
}

TEST_F(MemberCellsTest, ARelatedToMeRowShowsWhatHappenedAndReportsItsRow)
{
    // Builds each entry through readRelatedToMeEntry, so the cell sees the same fields the
    // related-to-me list reads from the server.
    const auto related = [](const char *json) {
        helpData data;
        data.readRelatedToMeEntry(jsonObject(json));
        return data;
    };
    auto *cell = new aboutMeTableViewCell;
    Reports reports;
    cell->setDelegate(&reports);
    cell->setFrame(QRectF(0, 0, 375, 70));
    showInWindow(cell);

    // A like ("joint") with an empty contentImage shows the zan view, and the post's orgContent
    // goes into the grey square.
    cell->loadDataWithModel(related(R"({"memberId": 1002, "memberName": "乔", "type": "joint", "orgContent": "帖子正文",
                                        "contentImage": [], "createTime": "2026-11-20 08:00", "cid": 601})"),
                            ui::IndexPath(0, 3));
    EXPECT_FALSE(cell->zanView()->isHidden());
    EXPECT_TRUE(cell->breifLabel()->isHidden());
    // No picture: the post's text in the grey square.
    EXPECT_FALSE(cell->contentLabel()->isHidden());
    EXPECT_EQ(cell->contentLabel()->text(), QStringLiteral("帖子正文"));
    EXPECT_TRUE(cell->textImgView()->isHidden());
    window()->layoutIfNeeded();
    // The avatar button and the name button both report the row the cell was loaded for, (0, 3)
    // here.
    ASSERT_TRUE(tap(cell->ImgBtn()));
    ASSERT_TRUE(tap(cell->nameBtn()));
    ASSERT_EQ(reports.member.size(), 2);
    EXPECT_EQ(reports.member.at(0), ui::IndexPath(0, 3));
    EXPECT_EQ(reports.member.at(1), ui::IndexPath(0, 3));

    // A reply with one picture: the brief label shows its "content", and the picture view takes
    // the place of the square's text.
    cell->loadDataWithModel(related(R"({"memberId": 1002, "memberName": "乔", "type": "reply", "content": "回复内容",
                                        "contentImage": [{"host": "h/", "dir": "d/", "filepath": "", "filename": "a.png"}],
                                        "createTime": "2026-11-20 08:00", "cid": 601})"),
                            ui::IndexPath(0, 0));
    EXPECT_TRUE(cell->zanView()->isHidden());
    EXPECT_FALSE(cell->breifLabel()->isHidden());
    EXPECT_EQ(cell->breifLabel()->text(), QStringLiteral("回复内容"));
    EXPECT_FALSE(cell->textImgView()->isHidden());
    EXPECT_TRUE(cell->contentLabel()->isHidden());
}

} // namespace communitytest
