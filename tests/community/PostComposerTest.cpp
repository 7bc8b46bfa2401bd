/*
 * Tests the post composer screen on its own against m_server. It covers the layout with and
 * without an on-screen keyboard, the leading line break the editor keeps, and pictures from code,
 * camera and album becoming numbered markers and upload parts. It also covers the section panel,
 * the place toggle, the double-submit guard and closing. Each test opens a composer, writes
 * through the ComposerScreenTest helpers and reads the create requests the server logged.
 * sentPictures decodes the photo parts of one request; submitAndContent submits and returns the
 * content of the last create request.
 */
#include "ComposerTestSupport.h"

#include "community/common/CommunityCellKit.h"
#include "community/compose/PostComposeRules.h"
#include "community/common/PostText.h"

#include "shell/HomeWeatherService.h"
#include "shell/UnsentPostStore.h"

#include "widgets/ListView.h"

#include "platform/controls/ImageView.h"
#include "platform/location/LocationManager.h"
#include "platform/text/Keyboard.h"
#include "platform/views/ScrollView.h"

#include "support/NmeaLog.h"

#include <QtCore/QRegularExpression>

namespace communitytest {
namespace {

// Each picture attachment appears in the editor's text as this one character.
const QChar kPicture(0xFFFC);

class PostComposerTest : public ComposerScreenTest {
public:
    void SetUp() override
    {
        ComposerScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        signIn();
        launchSeenApp();
    }

    QImage picture(const QSize &size, const QColor &colour)
    {
        // One opaque colour, so centreColour can still recognise it after scaling and PNG
        // encoding.
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    // The pictures of the only create request, decoded, in part order.
    QList<QImage> sentPictures(const server::ServerRequest &request)
    {
        QList<QImage> pictures;
        // The condition declares the file pointer, so the loop stops at the first index with no
        // photos[i] part; a gap in the numbering ends the list.
        for (int i = 0; const server::UploadedFile *file = request.file(QStringLiteral("photos[%1]").arg(i)); ++i)
            pictures << QImage::fromData(file->content, "PNG");
        return pictures;
    }

    QString submitAndContent()
    {
        // EXPECT rather than ASSERT, since gtest's ASSERT macros need a void function. On failure
        // the empty string comes back.
        EXPECT_TRUE(tapSubmit());
        EXPECT_TRUE(waitForUploads());
        const QList<server::ServerRequest> sent = createRequests();
        // Taking the last create request means earlier posts in the same test do not matter.
        return sent.isEmpty() ? QString() : sent.last().param(QStringLiteral("content"));
    }

    bool imageNamed(ui::ImageView *view, const QString &name)
    {
        const ui::Image expected = community::cells::packaged(name);
        // False when the view is null or the packaged image is missing; otherwise the pixel data
        // must match.
        return view && !expected.isNull() && view->image().image() == expected.image();
    }
};

TEST_F(PostComposerTest, TheScreenAsItOpens)
{
    PostHelp2ViewController *composer = openComposer();
    ASSERT_NE(composer, nullptr);
    const double w = composer->view()->width();
    const double h = composer->view()->height();
    const double top = composer->topBar().view()->height();
    EXPECT_TRUE(findText(QStringLiteral("发表话题")));
    EXPECT_EQ(composer->topBar().rightButton()->currentTitle(), QStringLiteral("发表"));
    EXPECT_FALSE(composer->topBar().leftButton()->isHidden());
    // The tip sits 24 below the top bar.
    EXPECT_EQ(composer->tipLabel()->frame(), QRectF(10, top + 24, 200, 20));
    EXPECT_TRUE(findText(QStringLiteral("输入话题内容")));
    EXPECT_EQ(editor()->text(), QStringLiteral("\n"));
    EXPECT_TRUE(editor()->isFirstResponder());
    // The caret starts after the leading line break, at position 1.
    EXPECT_EQ(editor()->selectedRange(), (ui::TextRange { 1, 0 }));

    // Without an on-screen keyboard the bar stands at the bottom; the scroll view ends where the
    // bar begins.
    ui::View *bar = composer->accessoryBar();
    EXPECT_EQ(bar->frame(), QRectF(0, h - 70, w, 70));
    // The scroll view is inset 10 on both sides, hence w - 20. Its height leaves out 64 and the
    // 70-high bar.
    EXPECT_EQ(composer->scrollView()->frame(), QRectF(10, top, w - 20, h - 64 - 70));
    // An on-screen keyboard comes up: the bar rides on it.
    const double keyboard = 216;
    ui::Keyboard::setInputMethodFrameForTesting(QRectF(0, h - keyboard, w, keyboard));
    // With a 216-high keyboard the bar rises to h - 286, and the scroll view shrinks by the same
    // 216.
    EXPECT_EQ(bar->frame(), QRectF(0, h - keyboard - 70, w, 70));
    EXPECT_EQ(composer->scrollView()->frame(), QRectF(10, top, w - 20, h - 64 - keyboard - 70));
    EXPECT_EQ(composer->locationButton()->frame().topLeft(), QPointF(10, 5));
    EXPECT_EQ(composer->locationStringLabel()->text(), QStringLiteral("显示位置"));
    // The location button is as wide as its label reaches plus 10, so it grows with the label's
    // text.
    EXPECT_EQ(composer->locationButton()->frame().width(), composer->locationStringLabel()->frame().right() + 10);
    EXPECT_EQ(composer->pictureButton()->frame(), QRectF(10, 30, 40, 40));
    // Buttons are 40 wide with gaps of 5: x 10, 55, 100.
    EXPECT_EQ(composer->voiceButton()->frame(), QRectF(55, 30, 40, 40));
    EXPECT_EQ(composer->videoButton()->frame(), QRectF(100, 30, 40, 40));
    // Ends at w - 30. y 42.5 = 30 + (40 - 15) / 2 centres it on the 40-high button row.
    EXPECT_EQ(composer->sectionNameLabel()->frame(), QRectF(w - 135, 42.5, 105, 15));
    EXPECT_EQ(composer->sectionNameLabel()->text(), QStringLiteral("寻物招领")) << "the first section from the home feed";
    // The 120-wide more button reaches the right edge and overlaps most of the section name.
    EXPECT_EQ(composer->showMoreActionButton()->frame(), QRectF(w - 120, 30, 120, 40));
}

TEST_F(PostComposerTest, TheLeadingLineBreakAloneIsNoPost)
{
    openComposer();
    // With only the leading line break, a notice shows instead of a request.
    EXPECT_TRUE(tapSubmit());
    advance(0.1);
    EXPECT_TRUE(findText(QStringLiteral("请输入内容")));
    // The notice takes the touches while it shows.
    advance(2.1);
    drain();
    EXPECT_TRUE(createRequests().isEmpty());
    // An edit at 0 is refused: nothing goes before the break, the break stays.
    editor()->setSelectedRange({ 0, 0 });
    // Inserting at 0 would put text before the break, and deleting backward from 1 would remove
    // it; both return false.
    EXPECT_FALSE(editor()->insertText(QStringLiteral("x")));
    editor()->setSelectedRange({ 1, 0 });
    EXPECT_FALSE(editor()->deleteBackward());
    EXPECT_EQ(editor()->text(), QStringLiteral("\n"));
    // One letter is a post.
    type(QStringLiteral("y"));
    EXPECT_TRUE(m_composer->tipLabel()->isHidden());
    // The leading line break is not part of the sent content.
    EXPECT_EQ(submitAndContent(), QStringLiteral("y"));
}

TEST_F(PostComposerTest, PicturesBecomeNumberedMarkersInTextOrder)
{
    struct Case {
        const char *name;
        std::function<void(PostComposerTest &)> write;
        QString content;
        QList<QColor> colours;
    };
    const QString m0 = PostText::marker(0);
    const QString m1 = PostText::marker(1);
    // Each case opens a fresh composer, writes, submits, and compares the sent content and decoded
    // picture parts with its expectations.
    const QList<Case> cases {
        { "text, picture, text, picture",
          [](PostComposerTest &t) {
              t.type("ab");
              t.m_composer->insertPicture(ui::Image(t.picture(QSize(60, 40), Qt::red)));
              t.type("cd");
              t.m_composer->insertPicture(ui::Image(t.picture(QSize(40, 60), Qt::blue)));
          },
          "ab" + m0 + "cd" + m1, { Qt::red, Qt::blue } },
        { "picture first",
          [](PostComposerTest &t) {
              t.m_composer->insertPicture(ui::Image(t.picture(QSize(60, 40), Qt::green)));
              t.type("x");
          },
          m0 + "x", {} },
        { "a picture put in before the leading break goes after it",
          [](PostComposerTest &t) {
              t.type("z");
              t.editor()->setSelectedRange({ 0, 0 });
              t.m_composer->insertPicture(ui::Image(t.picture(QSize(60, 40), Qt::yellow)));
          },
          m0 + "z", { Qt::yellow } },
        { "a typed marker is defused",
          [](PostComposerTest &t) { t.type("<div z3q_mark=\"pic_0\" style=\"display:none\"></div>"); },
          QStringLiteral("＜div z3q_mark=\"pic_0\" style=\"display:none\"></div>"), {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The log is cleared per case, so createRequests holds only this case's request.
        m_server->clearLog();
        openComposer();
        c.write(*this);
        EXPECT_EQ(submitAndContent(), c.content);
        ASSERT_EQ(createRequests().size(), 1);
        const QList<QImage> sent = sentPictures(createRequests().first());
        // One picture part per marker: the markers in the content, less those defused by a
        // full-width ＜. The typed case gives 1 - 1 = 0; picture first gives 1 - 0 = 1.
        EXPECT_EQ(sent.size(), c.content.count(QStringLiteral("z3q_mark=\"pic_")) - c.content.count(QStringLiteral("＜div")));
        // A case with an empty colour list checks only the count.
        for (int i = 0; i < c.colours.size() && i < sent.size(); ++i)
            EXPECT_EQ(centreColour(sent[i]), c.colours[i]);
        // The composer has gone 2.5 s after the tap.
        advance(PostHelp2ViewController::kCloseDelay + 0.5);
        EXPECT_EQ(navigation()->presentedViewController(), nullptr);
    }
}

TEST_F(PostComposerTest, PicturesAreScaledToAThousandAndShownAtTheEditorsWidth)
{
    openComposer();
    m_composer->insertPicture(ui::Image(picture(QSize(3000, 2000), Qt::red)));
    m_composer->insertPicture(ui::Image(picture(QSize(800, 1000), Qt::blue)));
    const QList<ui::TextAttachment> pictures = editor()->attachments();
    ASSERT_EQ(pictures.size(), 2);
    const double width = editor()->width();
    EXPECT_EQ(width, m_composer->scrollView()->width());
    EXPECT_EQ(pictures[0].image.image().size(), QSize(1000, 667)) << "1000 x 666.67 points, drawn at scale 1";
    // Each picture is shown at the editor's width with its own aspect, so its height is 2000 /
    // 3000 or 1000 / 800 of that width.
    EXPECT_DOUBLE_EQ(pictures[0].displaySize.width(), width);
    EXPECT_NEAR(pictures[0].displaySize.height(), width * 2000.0 / 3000.0, 1e-9);
    EXPECT_EQ(pictures[1].image.image().size(), QSize(800, 1000)) << "1000 is not more than 1000";
    EXPECT_DOUBLE_EQ(pictures[1].displaySize.height(), width * 1000.0 / 800.0);
    // The editor grows with its content; the scroll view follows the caret.
    EXPECT_GE(editor()->height(), pictures[0].displaySize.height() + pictures[1].displaySize.height());
    // The content height equals the editor's, so scrolling reaches all of the text.
    EXPECT_EQ(m_composer->scrollView()->contentSize().height(), editor()->height());
}

TEST_F(PostComposerTest, TheCameraGivesItsPictureScaledAtTheCaret)
{
    openComposer();
    type(QStringLiteral("照片:"));
    ASSERT_TRUE(tap(m_composer->pictureButton()));
    advance(0.6);
    // The picker list takes over, and the editor gives up the keyboard.
    EXPECT_FALSE(editor()->isFirstResponder());
    ListView *list = m_composer->pickerView();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->titles(), (QStringList { "拍照", "从相册选择", "取消" }));
    // Button 0 leads to the camera picker, as the source type check below shows.
    ASSERT_TRUE(tap(list->buttonAt(0)));
    advance(0.6);
    ui::ImagePickerController *camera = qobject_cast<ui::ImagePickerController *>(
        m_composer->navigationController()->presentedViewController());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->sourceType(), ui::ImagePickerSourceType::Camera);
    // The composer scales the camera's picture to 1000 by 667 and puts it at the caret, after the
    // typed text.
    camera->pickCameraPicture();
    advance(0.6);
    EXPECT_EQ(m_composer->navigationController()->presentedViewController(), nullptr);
    EXPECT_TRUE(editor()->isFirstResponder()) << "editing resumes once the camera has gone";
    ASSERT_EQ(editor()->attachments().size(), 1);
    EXPECT_EQ(editor()->attachments().first().image.image().size(), QSize(1000, 667));
    EXPECT_EQ(editor()->text(), QString("\n照片:") + kPicture);

    // No camera: the choice does nothing.
    ui::ImagePickerController::setSourceTypeAvailableForTesting(ui::ImagePickerSourceType::Camera, false);
    ASSERT_TRUE(tap(m_composer->pictureButton()));
    advance(0.6);
    ASSERT_TRUE(tap(m_composer->pickerView()->buttonAt(0)));
    advance(0.6);
    EXPECT_EQ(m_composer->navigationController()->presentedViewController(), nullptr);
}

TEST_F(PostComposerTest, TwoAlbumUsesOfFiveGiveTenPictures)
{
    const QList<QColor> colours { Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow };
    for (int i = 0; i < colours.size(); ++i)
        writeLibraryPicture(QStringLiteral("相册"), QStringLiteral("P%1.png").arg(i), QSize(40 + i, 30), colours[i]);
    openComposer();
    for (int use = 0; use < 2; ++use) {
        SCOPED_TRACE(use);
        ASSERT_TRUE(tap(m_composer->pictureButton()));
        advance(0.6);
        ASSERT_TRUE(tap(m_composer->pickerView()->buttonAt(1)));
        advance(0.6);
        ASSERT_NE(presentedPicker(), nullptr);
        EXPECT_EQ(m_composer->mutilSelector()->maxSelectedImageNumber(), 5);
        ASSERT_TRUE(openAlbum(0));
        for (int tile = 0; tile < 6; ++tile)
            ASSERT_TRUE(tapTile(tile));
        drainPicks();
        EXPECT_TRUE(findText(QStringLiteral("当前选中5张(最多5张)")));
        ASSERT_TRUE(tapText(QStringLiteral("完成")));
        advance(0.6);
        EXPECT_EQ(presentedPicker(), nullptr);
    }
    EXPECT_EQ(editor()->attachments().size(), 10);
    type(QStringLiteral("十张"));
    ASSERT_TRUE(tapSubmit());
    ASSERT_TRUE(waitForUploads());
    ASSERT_EQ(createRequests().size(), 1);
    const QList<QImage> sent = sentPictures(createRequests().first());
    ASSERT_EQ(sent.size(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(centreColour(sent[i]), colours[i % 5]) << i;
}

TEST_F(PostComposerTest, TheDefaultSectionIsTheFirstFromTheHomeFeedAndTheFeedsOwnFromASection)
{
    openComposer();
    type(QStringLiteral("首页"));
    submitAndContent();
    advance(PostHelp2ViewController::kCloseDelay + 0.5);
    // Opened from section 4's own feed, the composer takes that section.
    openComposer(QStringLiteral("4"));
    EXPECT_EQ(m_composer->sectionNameLabel()->text(), QStringLiteral("二手闲置"));
    type(QStringLiteral("版块"));
    submitAndContent();
    advance(PostHelp2ViewController::kCloseDelay + 0.5);
    // Without sections the label stays empty and the post goes with an empty section.
    openComposer(QString(), QJsonArray());
    EXPECT_EQ(m_composer->sectionNameLabel()->text(), QString());
    type(QStringLiteral("无版块"));
    submitAndContent();
    const QList<server::ServerRequest> sent = createRequests();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].param(QStringLiteral("sectionId")), "1");
    EXPECT_EQ(sent[1].param(QStringLiteral("sectionId")), "4");
    // The sectionId field is still sent, only empty.
    EXPECT_TRUE(sent[2].hasParam(QStringLiteral("sectionId")));
    EXPECT_EQ(sent[2].param(QStringLiteral("sectionId")), QString());
}

TEST_F(PostComposerTest, SubmittingTwiceSendsOneUploadAndTheComposerClosesLater)
{
    openComposer();
    type(QStringLiteral("一次"));
    ASSERT_TRUE(tapSubmit());
    EXPECT_TRUE(findText(QStringLiteral("提交中...")));
    // Repeated taps while the first upload runs, one at once and one a second later.
    tapSubmit();
    advance(1.0);
    tapSubmit();
    ASSERT_TRUE(waitForUploads());
    drain();
    // Only the first tap produced a create request.
    EXPECT_EQ(createRequests().size(), 1);
    // About 2.4 s after the first tap the composer is still up; 0.7 s later, past the close delay,
    // it has gone.
    advance(1.4);
    EXPECT_NE(navigation()->presentedViewController(), nullptr) << "still there before 2.5 s";
    advance(0.2);
    advance(0.5);
    EXPECT_EQ(navigation()->presentedViewController(), nullptr);
}

TEST_F(PostComposerTest, VoiceAndVideoAreNotOpenYet)
{
    for (bool voice : { true, false }) {
        openComposer();
        ASSERT_TRUE(tap(voice ? m_composer->voiceButton() : m_composer->videoButton()));
        // Either button only shows a notice. The editor gives up the keyboard, and the text stays
        // as it was.
        EXPECT_TRUE(findText(QStringLiteral("该功能暂未开放")));
        EXPECT_FALSE(editor()->isFirstResponder());
        EXPECT_EQ(editor()->text(), QStringLiteral("\n"));
        // The notice takes the touches while it shows.
        advance(2.1);
        // Closing with the left button lets the next round open a fresh composer.
        ASSERT_TRUE(tap(m_composer->topBar().leftButton()));
        advance(0.6);
    }
}

TEST_F(PostComposerTest, TheSectionPanelReplacesTheKeyboardAndAPickComesBack)
{
    PostHelp2ViewController *composer = openComposer();
    const double w = composer->view()->width();
    const double h = composer->view()->height();
    ASSERT_TRUE(tap(composer->showMoreActionButton()));
    EXPECT_TRUE(composer->showMoreActionButton()->isSelected());
    ui::View *panel = composer->keyBoardMoreActionView();
    // The panel takes the keyboard's place at the bottom, 210 high, with the 70-high bar on top of
    // it.
    EXPECT_EQ(panel->frame(), QRectF(0, h - 210, w, 210));
    EXPECT_EQ(composer->accessoryBar()->frame().top(), h - 210 - 70);
    EXPECT_EQ(composer->scrollView()->height(), h - 64 - 210 - 70);
    // Computed in single precision to match the exact comparisons below. For w = 375, a = (375 -
    // 200) / 5 = 35: four 50-wide buttons and five equal gaps fill the width.
    const double a = double((float(w) - 200.0f) / 5.0f);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ui::View *button = panel->viewWithTag(PostHelp2ViewController::kSectionButtonTagBase + i);
        ASSERT_NE(button, nullptr);
        // Four buttons to a row, rows 60 apart. For w = 375, button 5 is column 1, row 1, at (35 +
        // 85, 71) = (120, 71).
        EXPECT_EQ(button->frame(), QRectF(a + (i % 4) * (a + 50), (i / 4) * 60 + 11, 50, 50));
        EXPECT_EQ(postcompose::sectionButtonFrame(i, w), button->frame());
    }
    EXPECT_EQ(composer->selectImageView()->center(), postcompose::sectionButtonFrame(0, w).center());
    // The 58-wide selection ring starts centred on the first button, 4 wider on each side.
    EXPECT_EQ(composer->selectImageView()->size(), QSizeF(58, 58));

    ui::View *fifth = panel->viewWithTag(PostHelp2ViewController::kSectionButtonTagBase + 4);
    // Picking the fifth section moves the ring, names the section and deselects the more button.
    // After 0.5 s the panel is removed and the keyboard is back.
    ASSERT_TRUE(tap(fifth));
    EXPECT_EQ(composer->selectImageView()->center(), fifth->center());
    EXPECT_EQ(composer->sectionNameLabel()->text(), QStringLiteral("宠物天地"));
    EXPECT_FALSE(composer->showMoreActionButton()->isSelected());
    advance(0.5);
    EXPECT_EQ(editor()->inputView(), nullptr);
    EXPECT_TRUE(editor()->isFirstResponder());
    EXPECT_EQ(composer->accessoryBar()->frame().top(), h - 70);
    EXPECT_EQ(panel->superview(), nullptr);
    type(QStringLiteral("猫"));
    submitAndContent();
    // The fifth button, tag base + 4, is sent as section 5.
    EXPECT_EQ(createRequests().last().param(QStringLiteral("sectionId")), "5");
}

TEST_F(PostComposerTest, ThePlaceFollowsTheToggleAndTheLocatingResults)
{
    platform::LocationManager::useNmeaLog(testsupport::writeNmeaLog({ { 30.278, 120.138 } }));
    PostHelp2ViewController *composer = openComposer();
    ASSERT_TRUE(tap(composer->locationButton()));
    EXPECT_TRUE(composer->locationButton()->isSelected());
    EXPECT_EQ(composer->locationStringLabel()->text(), QStringLiteral("正在定位..."));
    ASSERT_TRUE(waitFor([composer] { return composer->locationStringLabel()->text() != QStringLiteral("正在定位..."); }));
    EXPECT_EQ(composer->locationStringLabel()->text(), QStringLiteral("浙江省，杭州市，文三路"));
    EXPECT_TRUE(imageNamed(composer->locationLogoImage(), QStringLiteral("sq_place_success.png")));
    // The first coordinate holds the first NMEA value, 30.278.
    EXPECT_NEAR(composer->coordinate().x(), 30.278, 1e-4);
    EXPECT_EQ(composer->locationButton()->frame().width(), composer->locationStringLabel()->frame().right() + 10);

    // A failure after a success keeps the icon and drops the coordinate; the text comes back.
    platform::NotificationCenter::defaultCenter().post(HomeWeatherService::kLocatingFailedNotification);
    EXPECT_FALSE(composer->locationButton()->isSelected());
    EXPECT_EQ(composer->locationStringLabel()->text(), QStringLiteral("定位失败..."));
    EXPECT_EQ(composer->coordinate(), QPointF(-200, -200));
    EXPECT_TRUE(imageNamed(composer->locationLogoImage(), QStringLiteral("sq_place_success.png")));
    // The failure text lasts between 0.7 and 0.8 s before the prompt returns.
    advance(0.7);
    EXPECT_EQ(composer->locationStringLabel()->text(), QStringLiteral("定位失败..."));
    advance(0.1);
    EXPECT_EQ(composer->locationStringLabel()->text(), QStringLiteral("显示位置"));

    // With the toggle off a located place is not attached.
    platform::NotificationCenter::defaultCenter().post(HomeWeatherService::kLocatingCompletedNotification);
    EXPECT_EQ(composer->coordinate(), QPointF(-200, -200));
    EXPECT_EQ(composer->locationStringLabel()->text(), QStringLiteral("显示位置"));
    type(QStringLiteral("无地点"));
    submitAndContent();
    const server::ServerRequest sent = createRequests().last();
    EXPECT_EQ(sent.param(QStringLiteral("location")), QString());
    // A post without a place sends empty location text and no GPS fields.
    EXPECT_FALSE(sent.hasParam(QStringLiteral("GPS_longitude")));
}

TEST_F(PostComposerTest, TurningThePlaceOffForgetsIt)
{
    platform::LocationManager::useNmeaLog(testsupport::writeNmeaLog({ { 30.278, 120.138 } }));
    PostHelp2ViewController *composer = openComposer();
    ASSERT_TRUE(tap(composer->locationButton()));
    ASSERT_TRUE(waitFor([composer] { return composer->coordinate() != QPointF(-200, -200); }));
    // A second tap turns the toggle off: the coordinate goes back to (-200, -200), the prompt
    // returns and the plain place icon replaces the success icon.
    ASSERT_TRUE(tap(composer->locationButton()));
    EXPECT_FALSE(composer->locationButton()->isSelected());
    EXPECT_EQ(composer->coordinate(), QPointF(-200, -200));
    EXPECT_EQ(composer->locationStringLabel()->text(), QStringLiteral("显示位置"));
    EXPECT_TRUE(imageNamed(composer->locationLogoImage(), QStringLiteral("sq_place.png")));
}

TEST_F(PostComposerTest, NoLocationServicesGiveTheFailureText)
{
    // An empty log path gives no fixes, so locating fails.
    platform::LocationManager::useNmeaLog(QString());
    PostHelp2ViewController *composer = openComposer();
    ASSERT_TRUE(tap(composer->locationButton()));
    ASSERT_TRUE(waitFor([composer] { return composer->locationStringLabel()->text() == QStringLiteral("定位失败..."); }));
    EXPECT_FALSE(composer->locationButton()->isSelected());
    advance(0.8);
    EXPECT_EQ(composer->locationStringLabel()->text(), QStringLiteral("显示位置"));
}

TEST_F(PostComposerTest, ADragDownClosesTheKeyboard)
{
    openComposer();
    // Twenty lines push the caret down, so the scroll view ends up more than 100 points from the
    // top.
    type(QString(QStringLiteral("一行\n")).repeated(20));
    ui::ScrollView *scroll = m_composer->scrollView();
    const double bottom = scroll->contentOffset().y();
    ASSERT_GT(bottom, 100);
    // A drag of 20 points up from there keeps the keyboard, and 40 closes it, so the threshold
    // lies between them.
    scroll->dragTo(QPointF(0, bottom - 20));
    EXPECT_TRUE(editor()->isFirstResponder()) << "20 points are not enough";
    scroll->dragTo(QPointF(0, bottom - 40));
    EXPECT_FALSE(editor()->isFirstResponder());
    // Ends the drag so the scroll view is left at rest.
    scroll->releaseDrag();
}

TEST_F(PostComposerTest, ClosingWithoutPostingSendsNothing)
{
    openComposer();
    type(QStringLiteral("不发了"));
    ASSERT_TRUE(tap(m_composer->topBar().leftButton()));
    advance(0.6);
    EXPECT_EQ(navigation()->presentedViewController(), nullptr);
    drain();
    EXPECT_TRUE(createRequests().isEmpty());
    // Unlike a failed upload, a post closed without sending is not kept for the next composer.
    EXPECT_FALSE(UnsentPostStore::load(kCommunityModule).has_value());
}

} // namespace
} // namespace communitytest
