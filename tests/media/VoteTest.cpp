// Votes: the model, the row rules, and the vote screen on the sample server.
#include "media/CellForVote.h"
#include "media/DetailVoteViewController.h"
#include "media/MediaRegistration.h"
#include "media/VoteCell.h"
#include "media/VoteModel.h"
#include "media/VoteResultCell.h"
#include "media/VoteRows.h"

#include "shell/KWNavigationController.h"
#include "core/session/MemberSession.h"
#include "shell/ScreenRegistry.h"
#include "shell/ShellRegistration.h"
#include "shell/StandInScreen.h"

#include "widgets/KWCoveredTableView.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/overlays/HUD.h"
#include "platform/storage/UserDefaults.h"

#include "support/screen/ScreenTest.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

// Each case checks how optionType and needLogin are read. optionType 1 counts as single choice
// whether sent as a number or as the string "1". needLogin false or 0 gives isUserlogin "0" and
// needs no member, and true gives "1". When either key is missing or null, the vote is not single
// choice, isUserlogin stays empty and a member is required.
TEST(VoteModelTest, ChoiceTypeMembersAndOptionsAreReadAsSent)
{
    const struct {
        const char *json;
        bool single;
        QString isUserlogin;
        bool needsMember;
    } cases[] = {
        { R"({"optionType": 1, "needLogin": false})", true, "0", false },
        { R"({"optionType": "1", "needLogin": true})", true, "1", true },
        { R"({"optionType": 2, "needLogin": 0})", false, "0", false },
        { R"({})", false, "", true },
        { R"({"optionType": null, "needLogin": null})", false, "", true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        VoteModel vote;
        vote.loadModelWithDic(parse(c.json));
        EXPECT_EQ(vote.isSingleChoice(), c.single);
        EXPECT_EQ(vote.isUserlogin(), c.isUserlogin);
        EXPECT_EQ(vote.needsMember(), c.needsMember);
    }

    // The payload mixes types on purpose. totalVoteNum arrives as the string "7" and feeds both
    // totals, and a null dir reads as empty. Options that are not objects (null and "x") are
    // dropped, so only two choices remain. Within those, the string id "12" stays "12", a missing
    // title reads as empty and a null voteNum reads as 0.
    VoteModel vote;
    vote.loadModelWithDic(parse(R"({"id": 9001, "title": "t", "totalVoteNum": "7", "maxOption": 2,
        "brief": "b", "publishTime": "2026-12-14 09:00", "indexPic": {"host": "h", "dir": null, "filename": "f"},
        "options": [null, "x", {"id": 11, "title": "a", "voteNum": 3}, {"id": "12", "voteNum": null}]})"));
    EXPECT_EQ(vote.idStr(), "9001");
    EXPECT_EQ(vote.totalVote(), 7);
    EXPECT_EQ(vote.totalVotePeopleNum(), 7);
    EXPECT_EQ(vote.maxOptionNum(), 2);
    EXPECT_EQ(vote.hostStr(), "h");
    EXPECT_EQ(vote.dirStr(), "");
    EXPECT_EQ(vote.fileNameStr(), "f");
    ASSERT_EQ(vote.chooseArray().size(), 2);
    EXPECT_EQ(vote.chooseArray()[0]->idStr(), "11");
    EXPECT_EQ(vote.chooseArray()[0]->voteNum(), 3);
    EXPECT_EQ(vote.chooseArray()[1]->idStr(), "12");
    EXPECT_EQ(vote.chooseArray()[1]->titleStr(), "");
    EXPECT_EQ(vote.chooseArray()[1]->voteNum(), 0);

    // options sent as an object rather than an array, and indexPic sent as a string rather than an
    // object, are expected to give no choices and an empty host instead of a failure.
    VoteModel notObjects;
    notObjects.loadModelWithDic(parse(R"({"options": {"id": 1}, "indexPic": "x"})"));
    EXPECT_TRUE(notObjects.chooseArray().isEmpty());
    EXPECT_EQ(notObjects.hostStr(), "");
}

TEST(VoteRowsTest, SharesBarsColoursAndTexts)
{
    // A full bar spans viewWidth minus 130. At a width of 320 that is 190 points, so 1 of 4 votes
    // draws 47.5 and 1 of 3 draws about 63.33. The percentage follows voteNum over voteTotal. When
    // either is 0, the result is "0.00%" and a 1-point bar, even for the case of 3 votes with
    // voteTotal 0.
    const double width = 320;
    const struct {
        int voteNum;
        int voteTotal;
        int totalOfVotes;
        QString text;
        double bar;
    } cases[] = {
        { 1, 4, 4, "25.00%", (width - 130) / 4 },
        { 2, 4, 4, "50.00%", (width - 130) / 2 },
        { 1, 3, 3, "33.33%", (width - 130) / 3 },
        { 0, 4, 4, "0.00%", 1 },
        { 3, 0, 3, "0.00%", 1 },
        { 0, 0, 0, "0.00%", 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + std::to_string(c.voteNum));
        VoteRows::ResultInputs in;
        in.viewWidth = width;
        in.voteNum = c.voteNum;
        in.voteTotal = c.voteTotal;
        in.totalOfVotes = c.totalOfVotes;
        // Without animate, the start and end frames are equal and the bar is 12 high. The
        // percentage label sits 25 points right of the bar's end, and the bar's top is the option
        // label's height plus 23.
        const VoteRows::ResultRow row = VoteRows::resultRow(QStringLiteral("1. 烟火气"), in);
        EXPECT_EQ(row.resultText, c.text);
        EXPECT_DOUBLE_EQ(row.barEnd.width(), c.bar);
        EXPECT_DOUBLE_EQ(row.barEnd.height(), 12);
        EXPECT_EQ(row.barStart, row.barEnd);
        EXPECT_DOUBLE_EQ(row.result.x(), c.bar + 25);
        EXPECT_DOUBLE_EQ(row.barEnd.y(), row.label.height() + 23);
    }
    // resultColour repeats every eight rows, so index 8 gives the same colour as 0 and index 9 the
    // same as 1.
    EXPECT_EQ(VoteRows::resultColour(0), QColor("#dd5858"));
    EXPECT_EQ(VoteRows::resultColour(1), QColor("#3b9ac6"));
    EXPECT_EQ(VoteRows::resultColour(7), QColor("#6a88d3"));
    EXPECT_EQ(VoteRows::resultColour(8), QColor("#dd5858"));
    EXPECT_EQ(VoteRows::resultColour(9), QColor("#3b9ac6"));
    // optionRowText numbers options from 1, so index 2 is shown as "3. ".
    EXPECT_EQ(VoteRows::optionRowText(2, QStringLiteral("城市更新")), "3. 城市更新");
}

TEST(VoteRowsTest, AnimatedBarsMarkersAndHeights)
{
    // With animate on, the bar grows from a 1 by 12 start to an end of 95 by 13, where 95 = (320 -
    // 130) / 2 for 1 of 2 votes. Only a chosen row with hideMarkers off gets the history checkbox
    // image.
    VoteRows::ResultInputs in;
    in.viewWidth = 320;
    in.voteNum = 1;
    in.voteTotal = 2;
    in.totalOfVotes = 2;
    in.animate = true;
    in.chosen = true;
    const QString text = QStringLiteral("1. 烟火气");
    VoteRows::ResultRow row = VoteRows::resultRow(text, in);
    EXPECT_EQ(row.barStart.size(), QSizeF(1, 12));
    EXPECT_EQ(row.barEnd.size(), QSizeF(95, 13));
    EXPECT_EQ(row.markerImage, "vote_icon_checkbox_check_history.png");
    in.hideMarkers = true;
    EXPECT_EQ(VoteRows::resultRow(text, in).markerImage, "");
    in.hideMarkers = false;
    in.chosen = false;
    EXPECT_EQ(VoteRows::resultRow(text, in).markerImage, "");

    // Result rows measure their text with 225 and 7. rowHeight adds 38.5 to that height, plus 0.5
    // when its first flag is set and 9 when its second is set.
    const double h = VoteRows::textHeight(text, 225, 7);
    EXPECT_GT(h, 0);
    EXPECT_DOUBLE_EQ(VoteRows::rowHeight(text, true, true), h + 48);
    EXPECT_DOUBLE_EQ(VoteRows::rowHeight(text, false, true), h + 47.5);
    EXPECT_DOUBLE_EQ(VoteRows::rowHeight(text, true, false), h + 39);
    EXPECT_DOUBLE_EQ(VoteRows::rowHeight(text, false, false), h + 38.5);
    // On the last row, the marker is centred in the text height plus 21.
    in.lastRow = true;
    EXPECT_DOUBLE_EQ(VoteRows::resultRow(text, in).marker.y(), (h + 21) / 2);

    // Voting rows measure with 241 and 8 instead, and centre the marker below a 10-point top. The
    // second flag selects the hover image over the normal one.
    const double votingH = VoteRows::textHeight(text, 241, 8);
    EXPECT_DOUBLE_EQ(VoteRows::votingRow(text, false, false).marker.y(), 10 + (votingH - 0.5) / 2);
    EXPECT_EQ(VoteRows::votingRow(text, true, true).markerImage, "toupiao_hover.png");
    EXPECT_EQ(VoteRows::votingRow(text, true, false).markerImage, "toupiao_nomarl.png");

    // headerInset turns a scroll offset into a negative top inset, capped at the header's height,
    // so 500 against 120 gives -120. A negative offset gives no value, which leaves the current
    // inset untouched.
    EXPECT_EQ(VoteRows::headerInset(30, 120), std::optional<double>(-30));
    EXPECT_EQ(VoteRows::headerInset(500, 120), std::optional<double>(-120));
    EXPECT_EQ(VoteRows::headerInset(-20, 120), std::nullopt);
}

TEST(VoteRowsTest, ChoosingRowsFollowsTheChoiceTypeAndTheCap)
{
    // choose is checked by replaying taps. Single choice keeps only the last row tapped, and
    // tapping that row again keeps it. Multiple choice drops a row tapped twice and keeps the tap
    // order. At the cap, a new row replaces the most recently added one: with cap 2, taps 0, 1, 2
    // give 0 then 0,1 then 0,2. A cap of 0 still allows two choices here.
    const struct {
        const char *what;
        bool single;
        int cap;
        QList<int> taps;
        QStringList chosen;
    } cases[] = {
        { "single", true, 0, { 1, 2 }, { "2" } },
        { "single again", true, 0, { 1, 2, 2 }, { "2" } },
        { "multiple toggles", false, 0, { 0, 2, 0 }, { "2" } },
        { "multiple keeps order", false, 0, { 2, 0 }, { "2", "0" } },
        { "cap 2", false, 2, { 0, 1, 2 }, { "0", "2" } },
        { "cap 1 replaces", false, 1, { 0, 1, 2 }, { "2" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList chosen;
        for (int row : c.taps)
            chosen = VoteRows::choose(chosen, row, c.single, c.cap);
        EXPECT_EQ(chosen, c.chosen);
    }
    // optionIdParameter joins the ids in the order given, without sorting.
    EXPECT_EQ(VoteRows::optionIdParameter({ "13", "11" }), "13,11");
}

TEST(VoteRowsTest, TheListRowShowsOnlyAVotesTitle)
{
    // loadVoteListData ignores any content that is not a shared VoteModel and keeps the old title.
    // heightWithCellWith returns 80 whatever it is handed, including an empty any.
    CellForVote cell(ui::TableViewCellStyle::Default, QStringLiteral("CellForVote"));
    cell.titleLab()->setText(QStringLiteral("before"));
    cell.loadVoteListData(std::any(QStringLiteral("not a vote")));
    EXPECT_EQ(cell.titleLab()->text(), "before");
    auto vote = std::make_shared<VoteModel>();
    vote->setTitleStr(QStringLiteral("年度关键词"));
    cell.loadVoteListData(std::any(vote));
    EXPECT_EQ(cell.titleLab()->text(), "年度关键词");
    EXPECT_EQ(CellForVote::heightWithCellWith(std::any(42)), 80);
    EXPECT_EQ(CellForVote::heightWithCellWith(std::any()), 80);
}

namespace {

// Every screen test closes its window before the base teardown. registerScreens also maps the
// login screen to a StandInScreen, so a push to it can be seen by its caption.
class VoteScreenTest : public screentest::ScreenTest {
protected:
    void TearDown() override
    {
        closeWindow();
        ScreenTest::TearDown();
    }
    void registerScreens() override
    {
        registerShellScreens();
        registerMediaScreens();
        ScreenRegistry::shared().registerScreen(QStringLiteral("LoginViewController"),
                                                [] { return new StandInScreen(QStringLiteral("LoginViewController")); });
    }

    DetailVoteViewController *openVote(const QString &id)
    {
        // The route carries module "1" and the vote id as its item. qobject_cast gives null if
        // anything other than the vote screen opens.
        m_screen = qobject_cast<DetailVoteViewController *>(
            open(ScreenRoute(QStringLiteral("DetailVoteViewController")).withModule(QStringLiteral("1")).withItem(id)));
        return m_screen;
    }
    // A screen counts as loaded once it holds a vote model, which is after the vote's GET reply
    // has been read.
    bool loaded() const { return m_screen && m_screen->vote(); }
    QString notice() const
    {
        // Text is returned only while the HUD is showing. A HUD that has hidden but still holds
        // old text therefore reads as no notice.
        ui::HUD *hud = m_screen ? m_screen->notice().hud() : nullptr;
        return hud && hud->isShowing() ? hud->labelText() : QString();
    }
    QString noticeDetail() const
    {
        ui::HUD *hud = m_screen ? m_screen->notice().hud() : nullptr;
        return hud && hud->isShowing() ? hud->detailsLabelText() : QString();
    }
    ui::TableViewCell *row(int index) const
    {
        // Rows are all in section 0. The table may return null for a row it has no cell for, and
        // tapRow then reports false instead of tapping.
        return m_screen->voteTableView()->cellForRowAtIndexPath(ui::IndexPath(0, index));
    }
    bool tapRow(int index)
    {
        ui::TableViewCell *cell = row(index);
        return cell && tap(cell);
    }
    QStringList markers() const
    {
        // Each voting cell adds its marker image's object name. A result cell adds the name only
        // when its marker is visible, and an empty string otherwise, so the list lines up row for
        // row.
        QStringList names;
        for (int i = 0; i < m_screen->voteTableView()->numberOfRows(0); ++i) {
            ui::TableViewCell *cell = row(i);
            if (auto *voting = qobject_cast<VoteCell *>(cell))
                names << voting->selectImgView()->objectName();
            else if (auto *result = qobject_cast<VoteResultCell *>(cell))
                names << (result->selectImgView()->isHidden() ? QString() : result->selectImgView()->objectName());
        }
        return names;
    }
    QStringList percentages() const
    {
        QStringList texts;
        for (int i = 0; i < m_screen->voteTableView()->numberOfRows(0); ++i) {
            if (auto *result = qobject_cast<VoteResultCell *>(row(i)))
                texts << result->resultLB()->text();
        }
        return texts;
    }
    QList<server::ServerRequest> posts(const QString &id) const
    {
        // Only POSTs to /vote/<id> are kept, because those are cast votes. GETs to the same path
        // only load or reload the vote.
        QList<server::ServerRequest> list;
        for (const server::ServerRequest &request : m_server->requests(QStringLiteral("/vote/") + id)) {
            if (request.method == QLatin1String("POST"))
                list << request;
        }
        return list;
    }
    void signIn()
    {
        // The member id stored here is what the members' vote is expected to send as userId.
        platform::UserDefaults::standard().setValue(QStringLiteral("memberId"), QStringLiteral("3021"));
        MemberSession::shared().setHasLogined(true);
    }
    // A multiple-choice vote of three options 11, 12 and 13 for anyone.
    void answerThreeOptions()
    {
        // This route answers GET /vote/9100 with no votes cast and options that carry no vote
        // counts.
        m_server->addRoute(QStringLiteral("GET"), QStringLiteral("/vote/9100"), [](server::ServerRequest &, server::ServerState &) {
            return server::ok(QJsonObject { { "id", 9100 }, { "title", "三选" }, { "optionType", 2 }, { "needLogin", false },
                                            { "totalVoteNum", 0 },
                                            { "options", QJsonArray { QJsonObject { { "id", 11 }, { "title", "a" } },
                                                                      QJsonObject { { "id", 12 }, { "title", "b" } },
                                                                      QJsonObject { { "id", 13 }, { "title", "c" } } } } });
        });
    }

    DetailVoteViewController *m_screen { nullptr };
};

} // namespace

TEST_F(VoteScreenTest, ASingleChoiceVoteIsCastAndItsResultsShow)
{
    // On the sample server, vote 9001 is single choice with 4 votes already cast.
    DetailVoteViewController *screen = openVote(QStringLiteral("9001"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitFor([&] { return loaded(); }));
    EXPECT_TRUE(findText(QStringLiteral("投票")));
    EXPECT_TRUE(findText(QStringLiteral("单选")));
    EXPECT_TRUE(findText(QStringLiteral("4人已投")));
    EXPECT_TRUE(findText(QStringLiteral("年度城市关键词评选")));
    EXPECT_TRUE(findText(QStringLiteral("1. 烟火气")));
    ui::Button *button = screen->voteBtn();
    ASSERT_FALSE(button->isHidden());
    EXPECT_EQ(button->frame(), QRectF(15, 15, screen->view()->width() - 30, 46));
    EXPECT_EQ(button->backgroundColor(), screen->topBar().navColor());

    // Tapping vote with nothing chosen only shows a notice and posts nothing. Advancing 2.5
    // seconds lets that notice go away before the next checks.
    ASSERT_TRUE(tap(button));
    EXPECT_EQ(notice(), "请选择投票");
    EXPECT_TRUE(posts("9001").isEmpty());
    advance(2.5);

    // Taps on rows 1, 2 and 2 leave only row 2 chosen, because single choice replaces the choice
    // and a repeat tap keeps it.
    ASSERT_TRUE(tapRow(1));
    ASSERT_TRUE(tapRow(2));
    ASSERT_TRUE(tapRow(2));
    EXPECT_EQ(screen->selectArray(), QStringList { "2" });
    EXPECT_EQ(markers(), (QStringList { "toupiao_nomarl.png", "toupiao_nomarl.png", "toupiao_hover.png" }));

    // The progress HUD shows while the POST is on its way. After it returns, the screen reads the
    // results and switches to result rows.
    ASSERT_TRUE(tap(button));
    EXPECT_TRUE(screen->mbProgressView()->isShowing());
    EXPECT_EQ(screen->mbProgressView()->labelText(), "正在投票");
    ASSERT_TRUE(waitFor([&] { return screen->voteDidReturn() && !percentages().isEmpty(); }));
    const QList<server::ServerRequest> sent = posts("9001");
    ASSERT_EQ(sent.size(), 1);
    // Row 2 is option 13. A device token is always sent, but userId stays empty because nobody is
    // signed in.
    EXPECT_EQ(sent[0].param("optionId"), "13");
    EXPECT_FALSE(sent[0].param("deviceToken").isEmpty());
    EXPECT_TRUE(sent[0].param("userId").isEmpty());
    // The progress HUD must be either gone or already hiding.
    EXPECT_FALSE(screen->mbProgressView()->isShowing() && !screen->mbProgressView()->isHidePending());
    EXPECT_TRUE(button->isHidden());
    // 1, 1 and 3 of 5 votes.
    EXPECT_EQ(percentages(), (QStringList { "20.00%", "20.00%", "60.00%" }));
    EXPECT_EQ(markers(), (QStringList { "", "", "vote_icon_checkbox_check_history.png" }));
    EXPECT_TRUE(findText(QStringLiteral("5人已投")));
    auto *last = qobject_cast<VoteResultCell *>(row(2));
    // The chosen row holds 3 of 5 votes, so its bar ends at 60% of the width minus 130. The first
    // animated display grows it from 1 point over about a second, at a height of 13.
    const double full = (screen->view()->width() - 130) * 0.6;
    EXPECT_DOUBLE_EQ(last->colorImgView()->presentationFrame().width(), 1) << "the bars grow from 1 point";
    advance(0.5);
    EXPECT_GT(last->colorImgView()->presentationFrame().width(), 1);
    EXPECT_LT(last->colorImgView()->presentationFrame().width(), full);
    advance(0.6);
    EXPECT_DOUBLE_EQ(last->colorImgView()->presentationFrame().width(), full);
    EXPECT_DOUBLE_EQ(last->colorImgView()->width(), full);
    EXPECT_DOUBLE_EQ(last->colorImgView()->height(), 13);
    EXPECT_EQ(last->colorImgView()->backgroundColor(), QColor("#3bc697"));
    // needAnimation is cleared after the first animated display. Later reloads therefore draw full
    // bars at the static height of 12.
    EXPECT_FALSE(screen->needAnimation());

    // Later displays draw at once.
    screen->voteTableView()->reloadTableView();
    last = qobject_cast<VoteResultCell *>(row(2));
    EXPECT_DOUBLE_EQ(last->colorImgView()->presentationFrame().width(), full);
    EXPECT_DOUBLE_EQ(last->colorImgView()->height(), 12);
    // Tapping a result row leaves the selection as it was.
    ASSERT_TRUE(tapRow(0));
    EXPECT_EQ(screen->selectArray(), QStringList { "2" }) << "results take no choice";
}

// On a slow network: the vote and then the results read again held on their way while the
// person drags the table; the options show as they were until the results come, row for row.
TEST_F(VoteScreenTest, AVoteAndItsResultsHeldOnTheirWayShowRowForRow)
{
    // Each reply on /vote/9001 is held for kHold seconds. The loop first waits for the held POST
    // reply, then for the held GET that reads the results again. While each is held, dragging the
    // table still shows three option rows and no percentages, and advancing kHold releases that
    // reply.
    constexpr double kHold = 3;
    DetailVoteViewController *screen = openVote(QStringLiteral("9001"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitFor([&] { return loaded(); }));
    drain();
    holdReplies(QStringLiteral("/vote/9001"), kHold);
    ASSERT_TRUE(tapRow(2));
    ASSERT_TRUE(tap(screen->voteBtn()));
    ui::TableView *table = screen->voteTableView();
    for (const char *held : { "the vote", "the results" }) {
        SCOPED_TRACE(held);
        ASSERT_TRUE(waitFor([&] { return heldReplies() == 1; }));
        drain();
        scrollThrough(table, 120, 0);
        EXPECT_EQ(table->numberOfRows(0), 3);
        EXPECT_TRUE(percentages().isEmpty());
        advance(kHold);
    }
    // Holding stops here. runPending inside the wait flushes scheduled work so the final reply is
    // handled.
    holdReplies(QStringLiteral("/vote/9001"), 0);
    ASSERT_TRUE(waitFor([&] {
        platform::Scheduler::instance().runPending();
        return screen->voteDidReturn() && !percentages().isEmpty();
    }));
    drain();
    EXPECT_EQ(heldReplies(), 0);
    EXPECT_EQ(table->numberOfRows(0), 3);
    EXPECT_EQ(percentages(), (QStringList { "20.00%", "20.00%", "60.00%" }));
    // Only one POST reaches the server despite the holds and the dragging.
    EXPECT_EQ(posts("9001").size(), 1);
}

// The server keeps the first vote from this device, but a newly opened screen does not know of it.
// Before that first vote, the counts are 1, 1 and 2 of 4; voting on row 0 makes them 2, 1 and 2 of
// 5.
TEST_F(VoteScreenTest, ASecondVoteFromTheSameDeviceIsRefusedAndShowsResultsWithoutMarkers)
{
    openVote(QStringLiteral("9001"));
    ASSERT_TRUE(waitFor([&] { return loaded(); }));
    ASSERT_TRUE(tapRow(0));
    ASSERT_TRUE(tap(m_screen->voteBtn()));
    ASSERT_TRUE(waitFor([&] { return !percentages().isEmpty(); }));
    closeWindow();

    openVote(QStringLiteral("9001"));
    ASSERT_TRUE(waitFor([&] { return loaded(); }));
    EXPECT_FALSE(m_screen->voteDidReturn()) << "the screen keeps no record of a cast vote";
    ASSERT_TRUE(tapRow(1));
    ASSERT_TRUE(tap(m_screen->voteBtn()));
    // The refused second vote shows the notice and the results, which stay at 40, 20 and 40
    // percent, with no marker on any row.
    ASSERT_TRUE(waitFor([&] { return !percentages().isEmpty(); }));
    EXPECT_EQ(notice(), "您已经投过票了");
    EXPECT_TRUE(m_screen->showVoteResults());
    EXPECT_EQ(markers(), (QStringList { "", "", "" }));
    EXPECT_EQ(percentages(), (QStringList { "40.00%", "20.00%", "40.00%" }));
}

TEST_F(VoteScreenTest, MultipleChoiceWithACapAndTheOrderOfTheSentIds)
{
    // Vote 9002 is multiple choice with a cap of 2, so taps on 0, 1 and 2 replace row 1 with row
    // 2.
    openVote(QStringLiteral("9002"));
    ASSERT_TRUE(waitFor([&] { return loaded(); }));
    EXPECT_TRUE(findText(QStringLiteral("多选")));
    for (int r : { 0, 1, 2 })
        ASSERT_TRUE(tapRow(r));
    EXPECT_EQ(m_screen->selectArray(), (QStringList { "0", "2" }));
    closeWindow();

    // On the three-option vote, tapping row 2 and then row 0 sends "13,11". The ids follow the tap
    // order, not the option order.
    answerThreeOptions();
    openVote(QStringLiteral("9100"));
    ASSERT_TRUE(waitFor([&] { return loaded(); }));
    ASSERT_TRUE(tapRow(2));
    ASSERT_TRUE(tapRow(0));
    ASSERT_TRUE(tap(m_screen->voteBtn()));
    ASSERT_TRUE(waitFor([&] { return !posts("9100").isEmpty(); }));
    EXPECT_EQ(posts("9100")[0].param("optionId"), "13,11");
}

TEST_F(VoteScreenTest, AVoteForMembersAsksSignedOutReadersToSignIn)
{
    for (const char *id : { "9003", "9004" }) {
        SCOPED_TRACE(id);
        openVote(QString::fromLatin1(id));
        ASSERT_TRUE(waitFor([&] { return loaded(); }));
        ASSERT_TRUE(tapRow(0));
        ASSERT_TRUE(tap(m_screen->voteBtn()));
        EXPECT_EQ(notice(), "需要登录后投票");
        EXPECT_EQ(linesContaining(QStringLiteral("需要登录投票")), 1);
        EXPECT_FALSE(m_screen->mbProgressView()->isShowing());
        const qsizetype depth = navigation()->viewControllers().size();
        advance(0.3);
        EXPECT_EQ(navigation()->viewControllers().size(), depth);
        advance(0.2);
        ASSERT_EQ(navigation()->viewControllers().size(), depth + 1);
        auto *login = qobject_cast<StandInScreen *>(navigation()->topViewController());
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->caption(), "LoginViewController");
        EXPECT_EQ(m_screen->selectArray(), QStringList { "0" }) << "the choice stays";
        EXPECT_TRUE(posts(QString::fromLatin1(id)).isEmpty());
        closeWindow();
        // Clearing the logged lines makes the next id's line count start from zero.
        m_lines.clear();
    }

    // Gone before the push: nothing is pushed.
    openVote(QStringLiteral("9003"));
    ASSERT_TRUE(waitFor([&] { return loaded(); }));
    ASSERT_TRUE(tapRow(0));
    ASSERT_TRUE(tap(m_screen->voteBtn()));
    // The window closes before the push is due, and advancing a full second lets the delayed push
    // come due against the closed screen.
    closeWindow();
    advance(1);

    // Once signed in, the members' vote skips the progress HUD and posts userId 3021. Row 1 of
    // vote 9003 is option 32.
    signIn();
    openVote(QStringLiteral("9003"));
    ASSERT_TRUE(waitFor([&] { return loaded(); }));
    ASSERT_TRUE(tapRow(1));
    ASSERT_TRUE(tap(m_screen->voteBtn()));
    EXPECT_FALSE(m_screen->mbProgressView()->isShowing()) << "no HUD on the members' road";
    ASSERT_TRUE(waitFor([&] { return !percentages().isEmpty(); }));
    ASSERT_EQ(posts("9003").size(), 1);
    EXPECT_EQ(posts("9003")[0].param("userId"), "3021");
    EXPECT_EQ(posts("9003")[0].param("optionId"), "32");
    closeWindow();

    // Signed in, a vote open to anyone also sends the member id.
    openVote(QStringLiteral("9001"));
    ASSERT_TRUE(waitFor([&] { return loaded(); }));
    ASSERT_TRUE(tapRow(0));
    ASSERT_TRUE(tap(m_screen->voteBtn()));
    ASSERT_TRUE(waitFor([&] { return !posts("9001").isEmpty(); }));
    EXPECT_EQ(posts("9001")[0].param("userId"), "3021") << "an open vote sent while signed in carries the member";
}

TEST_F(VoteScreenTest, FailedVotesKeepTheChoice)
{
    // Three ways a POST can fail are tried. A null JSON body gives a title with no detail line. A
    // dropped connection and a malformed body both give the network title with a hint to check the
    // network. In every case, row 1 stays chosen, the vote button stays visible and voteDidReturn
    // stays false.
    const struct {
        const char *what;
        std::function<void(server::SampleServer &)> arrange;
        QString title;
        QString detail;
    } cases[] = {
        { "empty reply",
          [](server::SampleServer &s) {
              s.addRoute(QStringLiteral("POST"), QStringLiteral("/vote/9001"),
                         [](server::ServerRequest &, server::ServerState &) { return server::ServerReply::json(QJsonValue()); });
          },
          "数据有错误", "" },
        { "dropped", [](server::SampleServer &s) { s.setDropConnection(QStringLiteral("/vote/9001")); }, "网络连接错误",
          "请检查网络链接后重试" },
        { "not JSON", [](server::SampleServer &s) { s.setMalformedBody(QStringLiteral("/vote/9001")); }, "网络连接错误",
          "请检查网络链接后重试" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openVote(QStringLiteral("9001"));
        ASSERT_TRUE(waitFor([&] { return loaded(); }));
        c.arrange(*m_server);
        ASSERT_TRUE(tapRow(1));
        ASSERT_TRUE(tap(m_screen->voteBtn()));
        ASSERT_TRUE(waitFor([&] { return notice() == c.title; }));
        EXPECT_EQ(noticeDetail(), c.detail);
        EXPECT_FALSE(m_screen->voteDidReturn());
        EXPECT_EQ(m_screen->selectArray(), QStringList { "1" });
        EXPECT_FALSE(m_screen->mbProgressView()->isShowing() && !m_screen->mbProgressView()->isHidePending());
        EXPECT_FALSE(m_screen->voteBtn()->isHidden());
        closeWindow();
        // The server's dropped-connection and malformed-body switches are cleared so the next case
        // starts from normal replies.
        m_server->resetSwitches();
    }
}

TEST_F(VoteScreenTest, LoadFailuresShowTheirTextsAndTheTipLoadsAgain)
{
    // A dropped GET shows the network notice and then a failed tip. After the switch is cleared
    // and the notice has had 2.5 seconds to go, tapping the retry text loads the vote.
    m_server->setDropConnection(QStringLiteral("/vote/9001"));
    DetailVoteViewController *screen = openVote(QStringLiteral("9001"));
    ASSERT_TRUE(waitFor([&] { return notice() == "网络连接错误"; }));
    ASSERT_TRUE(waitFor([&] { return screen->loadState().failedTip() && screen->loadState().failedTip()->superview(); }));
    m_server->resetSwitches();
    advance(2.5);
    ASSERT_TRUE(tapText(QStringLiteral("点击重试")));
    ASSERT_TRUE(waitFor([&] { return loaded(); }));
    closeWindow();

    // An error reply with code 7 shows the server's own message as the notice. No vote is loaded,
    // and the vote button stays hidden.
    m_server->setErrorReply(QStringLiteral("/vote/9001"), 7, QStringLiteral("投票已结束"));
    openVote(QStringLiteral("9001"));
    ASSERT_TRUE(waitFor([&] { return notice() == "投票已结束"; }));
    EXPECT_FALSE(loaded());
    EXPECT_TRUE(m_screen->voteBtn()->isHidden());
    closeWindow();

    m_server->resetSwitches();
    // A body that is not JSON reads as a network error rather than as an empty vote.
    m_server->setMalformedBody(QStringLiteral("/vote/9001"));
    openVote(QStringLiteral("9001"));
    ASSERT_TRUE(waitFor([&] { return notice() == "网络连接错误"; }));
    EXPECT_FALSE(loaded());
}

TEST_F(VoteScreenTest, TheHeaderScrollsAwayInsteadOfSticking)
{
    // Vote 9002's header is taller than 82 points. Scrolling 30 sets the inset to -30, scrolling
    // past the header clamps it to -h, and a pull down to -20 leaves -h from before.
    DetailVoteViewController *screen = openVote(QStringLiteral("9002"));
    ASSERT_TRUE(waitFor([&] { return loaded(); }));
    KWCoveredTableView *table = screen->voteTableView();
    const double h = screen->headerViewHeight();
    EXPECT_GT(h, 82);
    table->setContentOffset(QPointF(0, 30));
    EXPECT_DOUBLE_EQ(table->contentInset().top, -30);
    table->setContentOffset(QPointF(0, h + 40));
    EXPECT_DOUBLE_EQ(table->contentInset().top, -h);
    table->setContentOffset(QPointF(0, -20));
    EXPECT_DOUBLE_EQ(table->contentInset().top, -h);
}
