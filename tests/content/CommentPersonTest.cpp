// A comment's record, its relative time on the scheduler's clock and zone, and the row that shows
// it: one layout for the frames and the height.
#include "content/CellForCommentOn.h"
#include "content/CommentPerson.h"

#include "shell/QBCommonViewController.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/runtime/Scheduler.h"
#include "platform/text/Font.h"

#include "support/screen/ScreenTest.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimeZone>

namespace {

// Each test runs with the scheduler's zone set to Asia/Shanghai, so relative times and parsed
// publication texts do not depend on the machine's zone; the zone is put back in TearDown.
class CommentPersonTest : public screentest::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The zone is saved before it is overridden so TearDown can restore it; without this,
        // later tests would inherit Shanghai or the UTC that one test switches to.
        m_savedZone = platform::Scheduler::instance().timeZone();
        platform::Scheduler::instance().setTimeZone(QTimeZone("Asia/Shanghai"));
    }
    void TearDown() override
    {
        // The zone is restored before the base TearDown, while the scheduler the fixture changed
        // is still in the state this test left it.
        platform::Scheduler::instance().setTimeZone(m_savedZone);
        ScreenTest::TearDown();
    }
    // The publication time that many seconds before now, as the server writes it in our zone.
    static QString secondsAgo(qint64 seconds)
    {
        // The moment is the scheduler's now() truncated to whole seconds, minus the offset,
        // written in the scheduler's zone; a negative offset gives a time in the future, e.g. -600
        // is ten minutes ahead.
        const platform::Scheduler &scheduler = platform::Scheduler::instance();
        return QDateTime::fromSecsSinceEpoch(qint64(scheduler.now()) - seconds, scheduler.timeZone())
            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    // If the text does not parse or is not a JSON object, object() yields an empty QJsonObject, so
    // a malformed fixture shows up as an empty record rather than a crash.
    static QJsonValue json(const char *text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

    // The zone the scheduler had before SetUp changed it.
    QTimeZone m_savedZone;
};

TEST_F(CommentPersonTest, RelativeTimesFollowTheClockAndZone)
{
    // The cases sit on unit boundaries: 3599 s is still 59 minutes, 5400 s floors to 1 hour, 86340
    // s is 23 hours, 86400 s is 1 day, and 191 h (7 days 23 h) is still 7 days. Future times read
    // as 0 minutes.
    const struct {
        qint64 secondsAgo;
        QString expected;
    } cases[] = {
        { 30, QStringLiteral("0分钟前") },
        { 59 * 60 + 59, QStringLiteral("59分钟前") },
        { 90 * 60, QStringLiteral("1小时前") },
        { 23 * 3600 + 59 * 60, QStringLiteral("23小时前") },
        { 24 * 3600, QStringLiteral("1天前") },
        { 191 * 3600, QStringLiteral("7天前") },
        { -3 * 3600 - 120, QStringLiteral("0分钟前") },
        { -600, QStringLiteral("0分钟前") },
    };
    // The offset is streamed into each failure message so a failing row can be identified.
    for (const auto &c : cases)
        EXPECT_EQ(CommentPerson::compareTime(secondsAgo(c.secondsAgo)), c.expected) << c.secondsAgo;

    // 192 h is exactly 8 days, past the relative range, so only the first 10 characters, the
    // yyyy-MM-dd date, are shown.
    const QString old = secondsAgo(192 * 3600);
    EXPECT_EQ(CommentPerson::compareTime(old), old.left(10));
    // An empty text, a word that is not a date and a date with an impossible month and hour are
    // all shown as 0 minutes, not as an error.
    for (const QString &bad : { QString(), QStringLiteral("昨天"), QStringLiteral("2026-13-45 99:00:00") })
        EXPECT_EQ(CommentPerson::compareTime(bad), QStringLiteral("0分钟前")) << bad.toStdString();
}

TEST_F(CommentPersonTest, TheSameTextReadsInTheDevicesZone)
{
    // 14:05:30 UTC is 22:05:30 in Shanghai; the text is read as Shanghai time.
    EXPECT_EQ(CommentPerson::compareTime(QStringLiteral("2026-03-10 20:05:30")), QStringLiteral("2小时前"));
    // The second text is eight hours earlier and still reads as 2 hours ago once the zone is UTC,
    // so the text is parsed in the scheduler's zone; TearDown restores the saved zone.
    platform::Scheduler::instance().setTimeZone(QTimeZone::utc());
    EXPECT_EQ(CommentPerson::compareTime(QStringLiteral("2026-03-10 12:05:30")), QStringLiteral("2小时前"));
}

TEST_F(CommentPersonTest, FillingKeepsFieldsForAbsentOrNullValues)
{
    CommentPerson comment;
    // The record mixes types: memberId is a number, publishTime is null, and the avatar's filepath
    // is null.
    comment.loadModelWithDic(json(R"({"id":"7","tableName":"article_comment","nickName":"林乔","content":"好",
        "memberId":1001,"memberType":"1","userName":"林乔","publishTime":null,
        "avatar":{"host":"http://h/","dir":"a/","filepath":null,"filename":"m.png"}})"));
    EXPECT_EQ(comment.id_, QStringLiteral("7"));
    EXPECT_EQ(comment.tableName, QStringLiteral("article_comment"));
    // A numeric memberId is stored as its decimal text.
    EXPECT_EQ(comment.memberId, QStringLiteral("1001"));
    EXPECT_EQ(comment.content, QStringLiteral("好"));
    // A null publishTime leaves the field at its empty default.
    EXPECT_EQ(comment.publishTime, QString());
    // The address joins host, dir and filename; the null filepath adds nothing.
    EXPECT_EQ(comment.avatarAddress(), QStringLiteral("http://h/a/m.png"));

    // Both a null avatar and a bare string avatar give an empty address, and the absent content
    // stays empty.
    for (const char *record : { R"({"userName":"周禾","avatar":null})", R"({"userName":"周禾","avatar":"m.png"})" }) {
        CommentPerson other;
        other.loadModelWithDic(json(record));
        EXPECT_EQ(other.userName, QStringLiteral("周禾"));
        EXPECT_TRUE(other.avatarAddress().isEmpty()) << record;
        EXPECT_TRUE(other.content.isEmpty());
    }
    CommentPerson untouched;
    // A value that is not an object leaves every field at its default.
    untouched.loadModelWithDic(QJsonValue(QStringLiteral("not a record")));
    EXPECT_TRUE(untouched.id_.isEmpty());
}

TEST_F(CommentPersonTest, RowHeightIsTheTextsLinesPlus58)
{
    const double width = 375;
    const QFont font = ui::Font::systemFont(16);
    // The text column is the width less 80, 295 points here; line is the height of one wrapped
    // line in that column.
    const double line = ui::Label::measure(QStringLiteral("评"), font, width - 80).height();
    // Enough characters for a little over two lines at 295 points.
    QString text;
    // Two characters are added at a time until the text passes 2.5 lines, which makes it wrap to
    // three lines.
    while (ui::Label::measure(text, font, width - 80).height() < 2.5 * line)
        text += QStringLiteral("评论");
    // ASSERT guards the premise: if the font does not give exactly three lines, the height check
    // below would mean nothing.
    ASSERT_NEAR(ui::Label::measure(text, font, width - 80).height(), 3 * line, 0.5);

    CommentPerson comment;
    comment.content = text;
    // The row is the text height plus 58, so 3 * line + 58.
    EXPECT_NEAR(CellForCommentOn::heightWithModel(&comment, width), 3 * line + 58, 0.5);
    // A null model gives a height of 0.
    EXPECT_EQ(CellForCommentOn::heightWithModel(nullptr, width), 0);

    CellForCommentOn cell(ui::TableViewCellStyle::Subtitle, CellForCommentOn::kReuseIdentifier);
    comment.userName = QStringLiteral("林乔");
    comment.publishTime = QStringLiteral("3小时前");
    cell.loadCommentOnData(&comment);
    const CommentRowLayout layout = CommentRowLayout::forComment(comment, width);
    // The cell and the height calculation share CommentRowLayout, so the frames the cell sets must
    // equal the layout computed on its own.
    EXPECT_EQ(cell.contentLab()->frame(), layout.contentLab);
    EXPECT_EQ(cell.contentLab()->frame(), QRectF(65, 40, width - 80, layout.contentLab.height()));
    EXPECT_EQ(cell.nameLab()->text(), QStringLiteral("林乔"));
    EXPECT_EQ(cell.timeLab()->text(), QStringLiteral("3小时前"));
    // The time label is 140 wide and starts 150 from the right, so it ends 10 points from the
    // edge.
    EXPECT_EQ(cell.timeLab()->frame(), QRectF(width - 150, 14, 140, 13));
    EXPECT_EQ(cell.headImg()->frame(), QRectF(15, 14, 40, 40));
}

TEST_F(CommentPersonTest, AnAvatarThatIsNotAnAddressKeepsThePlaceholder)
{
    launchApp();
    const ui::Image placeholder = TopBar::packagedImage(QStringLiteral("rcMember"));
    // The comparison below checks only against a placeholder that actually loaded.
    ASSERT_FALSE(placeholder.isNull());
    for (const char *record : { R"({"userName":"周禾","avatar":null})", R"({"userName":"周禾","avatar":"m.png"})" }) {
        CommentPerson comment;
        comment.loadModelWithDic(json(record));
        CellForCommentOn cell(ui::TableViewCellStyle::Subtitle, CellForCommentOn::kReuseIdentifier);
        cell.loadCommentOnData(&comment);
        drain();
        // Draining and advancing lets any image load the cell may have started finish, so a
        // wrongly started load would have replaced the placeholder by now.
        advance(1);
        EXPECT_EQ(cell.avatarAddress(), QString());
        // Only the sizes are compared, to tell the placeholder apart from a loaded image.
        EXPECT_EQ(cell.headImg()->image().image().size(), placeholder.image().size()) << record;
        EXPECT_FALSE(cell.headImg()->image().isNull());
    }
}

} // namespace
