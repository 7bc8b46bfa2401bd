/*
 * Tests the my-profile screen while signed in with different account types and stored profile
 * values. It checks which rows the screen lists, and how avatar, text, gender, birthday and
 * address edits reach /member/edit on the sample server and then show in the rows and defaults. It
 * also checks how stored address text maps to picker wheel rows, which rows push other screens,
 * and that refusals and failures leave the rows as they were. Each edit step reads the
 * sent-request count first, acts through the UI as a finger would, and waits for the count to grow
 * by one and a notice to show.
 */
#include "AccountScreenTest.h"

#include "account/AccountRegistration.h"
#include "account/BVAccountInputViewController.h"
#include "account/BVModifyPasswordViewController.h"
#include "account/BVMyInfoViewController.h"
#include "widgets/BVSettingItemCell.h"
#include "account/BVUserInfoEditViewController.h"

#include "platform/controls/PickerView.h"
#include "platform/overlays/AlertView.h"
#include "platform/runtime/Scheduler.h"
#include "platform/runtime/ThreadHandoff.h"
#include "platform/storage/UserDefaults.h"
#include "platform/tables/TableView.h"
#include "platform/text/TextField.h"

#include <QtCore/QThreadPool>
#include <QtGui/QImage>

#include "platform/controls/Button.h"

namespace accounttest {
namespace {

// The session token used at sign-in and when seeding the server. A test checks that it is still
// stored under userTokenKey after edits.
const QString kToken = QStringLiteral("tok-1001-6f1c9a7e2b4d");

class MyProfileTest : public AccountScreenTest {
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        // The password row opens its screen by its registered name.
        registerAccountScreens();
        m_secrets << kToken;
        // The address picker reads Area/area.json from the package, so a copy of the real file is
        // put there.
        QDir().mkpath(m_package + "/Area");
        ASSERT_TRUE(QFile::copy(QStringLiteral(BV_PACKAGE_DIR "/Area/area.json"), m_package + "/Area/area.json"));
    }

    // Signed in as lin_qiao, an account of `type`, with these extension entries.
    void signInAs(const QString &type, const QVariantList &extension = {})
    {
        // signIn sets the member and token. The defaults below are what the screen reads: type
        // selects the rows, and each extension entry adds a row.
        signIn(QStringLiteral("1001"), kToken);
        MemberSession::shared().setHasLogined(true);
        auto &defaults = platform::UserDefaults::standard();
        defaults.setValue("type", type);
        defaults.setValue("nickName", QStringLiteral("林乔"));
        defaults.setValue("mobile", QStringLiteral("13800001001"));
        defaults.setValue("email", QStringLiteral("lin.qiao@example.com"));
        defaults.setValue("signature", QStringLiteral("每天读一点新闻"));
        defaults.setValue("header_url", QString());
        defaults.setValue("extension", extension);
    }

    // The server's record gets these extension values too (as another device would have sent).
    void seedServer(const httplib::Params &fields)
    {
        // Posts straight to the server, bypassing the app, with the token so the edit is accepted.
        // The seed itself counts as one /member/edit request, so tests read counts after seeding.
        httplib::Params form = fields;
        form.emplace("accessToken", kToken.toStdString());
        httplib::Client client("127.0.0.1", m_server->port());
        const auto reply = client.Post("/member/edit", form);
        ASSERT_TRUE(reply && reply->status == 200);
    }

    static QVariantMap entry(const QString &field, const QString &name, const QString &value)
    {
        // Same field/name/value shape as the entries stored under extension.
        return QVariantMap { { "field", field }, { "name", name }, { "value", value } };
    }

    BVMyInfoViewController *openProfile()
    {
        auto *screen = open(new BVMyInfoViewController);
        // With the bar hidden the table still starts 64 points down, as the row test checks.
        navigation()->setNavigationBarHidden(true);
        settleAnimations();
        return screen;
    }

    static QStringList labels(BVMyInfoViewController *screen)
    {
        QStringList list;
        for (const BVSettingItem &item : screen->settingItems())
            list << (item ? item->label : QStringLiteral("-"));
        return list;
    }

    // Taps the row titled `label` as a finger would.
    bool tapRow(BVMyInfoViewController *screen, const QString &label)
    {
        // Settling first lets the table lay out its cells. A row that matches but has no cell,
        // such as one off screen, returns false instead of tapping.
        settleAnimations();
        const QList<BVSettingItem> &items = screen->settingItems();
        for (int row = 0; row < items.size(); ++row) {
            if (items.at(row) && items.at(row)->label == label) {
                ui::TableViewCell *cell = screen->settingTable()->cellForRowAtIndexPath(ui::IndexPath(0, row));
                if (!cell)
                    return false;
                ui::test::tap(cell);
                settleAnimations();
                return true;
            }
        }
        return false;
    }

    // Waits for the next edit and its notice.
    QString editNotice(BVMyInfoViewController *screen, qsizetype before)
    {
        // The wait's result is ignored, so on timeout whatever notice is shown is returned and the
        // caller's comparison fails. Notices in these tests hold a bar between two parts; success
        // text sits after it.
        waitFor([&] { return sent("/member/edit") == before + 1 && !notice(screen).isEmpty(); });
        return notice(screen);
    }

    QString rowValue(BVMyInfoViewController *screen, const QString &label)
    {
        for (const BVSettingItem &item : screen->settingItems()) {
            if (item && item->label == label)
                return item->value;
        }
        // A marker that differs from an empty value, so a missing row cannot pass as a blank one.
        return "(none)";
    }
};

TEST_F(MyProfileTest, RowsByAccountKindAndPhoneRegistration)
{
    struct Case {
        const char *type;
        const char *openMobileRegister;
        QStringList rows;
    };
    const QStringList all { "头像", "昵称", "密码", "手机", "邮箱", "签名", "-", "性别" };
    // z3q and shouji list every row. email with openMobileRegister "0" leaves out the phone row.
    // qq leaves out both phone and e-mail. The gender entry always adds a row after the separator.
    const Case cases[] = {
        { "z3q", "1", all },
        { "shouji", "1", all },
        { "email", "0", { "头像", "昵称", "密码", "邮箱", "签名", "-", "性别" } },
        { "qq", "1", { "头像", "昵称", "密码", "签名", "-", "性别" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        signInAs(c.type, { entry("gender", "性别", "女") });
        platform::UserDefaults::standard().setValue("openMobileRegister", QString::fromLatin1(c.openMobileRegister));
        auto *screen = openProfile();
        EXPECT_EQ(labels(screen), c.rows);
        EXPECT_EQ(rowValue(screen, "昵称"), "林乔");
        EXPECT_EQ(rowValue(screen, "性别"), "女");
        // header_url is empty, so the avatar row is an image cell showing the bundled default
        // picture.
        EXPECT_EQ(screen->settingItems().first()->cellType, BVSettingItemModel::ImageValue);
        EXPECT_EQ(screen->settingItems().first()->defValue, "Images/info_user_avatar.png");
        // The screen is 375 by 667; the table fills it below the top 64 points.
        EXPECT_EQ(screen->settingTable()->frame(), QRectF(0, 64, 375, 667 - 64));
    }
}

TEST_F(MyProfileTest, AvatarScaledToAtMost180AndSentAsItsPart)
{
    signInAs("z3q");
    auto *screen = openProfile();
    ASSERT_TRUE(tapRow(screen, "头像"));
    ASSERT_EQ(ui::ActionSheet::visibleSheets().size(), 1);
    ui::ActionSheet *sheet = ui::ActionSheet::visibleSheets().first();
    EXPECT_EQ(sheet->title(), "上传图片");
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), "拍照");
    EXPECT_EQ(sheet->buttonTitleAtIndex(1), "在相册中选择");
    EXPECT_EQ(sheet->buttonTitleAtIndex(2), "取消");
    // Cancelling the sheet sends nothing; the picks below go straight to the delegate.
    ASSERT_TRUE(ui::ActionSheet::tapButton("取消"));
    settleAnimations();

    struct Case {
        QSize picked;
        QSize sent;
    };
    // The longest side is cut to at most 180 with the aspect kept, and nothing is enlarged:
    // 720x480 scales by 0.25 to 180x120, 100x150 stays, 400x400 goes to 180x180, and 200x900
    // scales by 0.2 to 40x180.
    for (const Case &c : { Case { { 720, 480 }, { 180, 120 } }, Case { { 100, 150 }, { 100, 150 } },
                           Case { { 400, 400 }, { 180, 180 } }, Case { { 200, 900 }, { 40, 180 } } }) {
        SCOPED_TRACE(c.picked.width());
        QImage image(c.picked, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        ui::ImagePickerController picker;
        ui::ImagePickerMediaInfo info;
        info.mediaType = ui::ImagePickerController::MediaTypeImage;
        info.originalImage = ui::Image(image);
        info.editedImage = ui::Image(image);
        const qsizetype before = sent("/member/edit");
        // Calls the picker delegate directly, as if the user had chosen the image.
        screen->didFinishPickingMedia(picker, info);
        EXPECT_EQ(editNotice(screen, before), "|修改成功");
        const server::ServerRequest request = lastSent("/member/edit");
        const server::UploadedFile *part = request.file("avatar");
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->filename, "image.png");
        EXPECT_EQ(part->contentType, "image/png");
        // Every upload is a PNG part named image.png, whatever the picked size.
        EXPECT_EQ(QImage::fromData(part->content, "PNG").size(), c.sent);
        settleAnimations();
    }
    // The stored avatar is the new picture, and its row shows it.
    const QString header = platform::UserDefaults::standard().stringForKey("header_url");
    EXPECT_TRUE(header.contains("/member/picture/180x180/1001/")) << header.toStdString();
    EXPECT_EQ(rowValue(screen, "头像"), header);
    httplib::Client client("127.0.0.1", m_server->port());
    const auto picture = client.Get(QUrl(header).path().toStdString());
    ASSERT_TRUE(picture && picture->status == 200);
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(picture->body)).size(), QSize(40, 180));
}

// A button of that title anywhere under `view`.
ui::Button *findButton(ui::View *view, const QString &title)
{
    // Depth first, the view itself before its children; the first match wins.
    if (auto *button = dynamic_cast<ui::Button *>(view); button && button->title() == title)
        return button;
    for (ui::View *child : view->subviews()) {
        if (ui::Button *found = findButton(child, title))
            return found;
    }
    return nullptr;
}

TEST_F(MyProfileTest, AvatarFromTheCameraThroughThePicker)
{
    signInAs("z3q");
    auto *screen = openProfile();
    ASSERT_TRUE(tapRow(screen, "头像"));
    ASSERT_TRUE(ui::ActionSheet::tapButton("拍照"));
    settleAnimations();
    // The camera choice presents a picker over the navigation, with editing on.
    auto *picker = dynamic_cast<ui::ImagePickerController *>(navigation()->presentedViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->allowsEditing());
    EXPECT_EQ(picker->sourceType(), ui::ImagePickerSourceType::Camera);
    ui::Button *shoot = findButton(picker->view(), "拍照");
    ASSERT_NE(shoot, nullptr);
    ui::test::tap(shoot);
    // Gives the simulated camera time to take the shot before its confirm button appears.
    advance(0.5);
    ui::Button *use = findButton(picker->topViewController()->view(), "使用照片");
    ASSERT_NE(use, nullptr);
    ui::test::tap(use);
    // The camera's 3000 x 2000 picture, cropped square, goes as 180 x 180.
    EXPECT_EQ(editNotice(screen, 0), "|修改成功");
    const server::UploadedFile *part = lastSent("/member/edit").file("avatar");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(QImage::fromData(part->content).size(), QSize(180, 180));
    settleAnimations();
    // Once the edit is sent, the picker has been dismissed.
    EXPECT_EQ(navigation()->presentedViewController(), nullptr);

    // A library that has no picture makes its choice do nothing.
    ui::ImagePickerController::setSourceTypeAvailableForTesting(ui::ImagePickerSourceType::PhotoLibrary, false);
    ASSERT_TRUE(tapRow(screen, "头像"));
    ASSERT_TRUE(ui::ActionSheet::tapButton("在相册中选择"));
    settleAnimations();
    EXPECT_EQ(navigation()->presentedViewController(), nullptr);
    // nullopt gives back the normal availability for later tests.
    ui::ImagePickerController::setSourceTypeAvailableForTesting(ui::ImagePickerSourceType::PhotoLibrary, std::nullopt);
    // Waits for the global pool to go idle before the test ends.
    platform::waitForPool(*QThreadPool::globalInstance());
}

TEST_F(MyProfileTest, TextAlertsSendWhatIsTypedEvenEmpty)
{
    // The server's record gets the extension fields, and the signed-in defaults list the same
    // entries, so QQ and 微信 rows show.
    seedServer({ { "qqnum", "10001" }, { "wechat", "" } });
    signInAs("z3q", { entry("qqnum", "QQ", "10001"), entry("wechat", "微信", "") });
    const qsizetype seeded = sent("/member/edit");
    auto *screen = openProfile();
    struct Case {
        const char *row;
        const char *title;
        const char *field;
        QString typed;
    };
    // The first case types nothing: the empty text is still sent, with the field present.
    const Case cases[] = {
        { "昵称", "修改昵称", "nickName", "" },
        { "昵称", "修改昵称", "nickName", "乔乔" },
        { "QQ", "修改QQ", "qqnum", "123456789" },
        { "微信", "修改微信", "wechat", "linqiao_wx" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(tapRow(screen, QString::fromUtf8(c.row)));
        ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1);
        ui::AlertView *alert = ui::AlertView::visibleAlerts().first();
        EXPECT_EQ(alert->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(alert->message(), "");
        ASSERT_NE(alert->textFieldAtIndex(0), nullptr);
        // Each alert opens with an empty field, not the current value.
        EXPECT_EQ(alert->textFieldAtIndex(0)->text(), "");
        alert->textFieldAtIndex(0)->setText(c.typed);
        const qsizetype before = sent("/member/edit");
        ASSERT_TRUE(ui::AlertView::tapButton("修改"));
        EXPECT_EQ(editNotice(screen, before), "|修改成功");
        EXPECT_TRUE(lastSent("/member/edit").hasParam(c.field));
        EXPECT_EQ(lastSent("/member/edit").param(c.field), c.typed);
        settleAnimations();
    }
    // After both nickname edits the row shows the later one.
    EXPECT_EQ(rowValue(screen, "昵称"), "乔乔");
    EXPECT_EQ(rowValue(screen, "QQ"), "123456789");
    EXPECT_EQ(rowValue(screen, "微信"), "linqiao_wx");
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("userTokenKey"), kToken);

    // Four confirmed edits, one request each, on top of the seed.
    EXPECT_EQ(sent("/member/edit"), seeded + 4);
    // "取消" sends nothing.
    ASSERT_TRUE(tapRow(screen, "昵称"));
    const qsizetype before = sent("/member/edit");
    ASSERT_TRUE(ui::AlertView::tapButton("取消"));
    settleAnimations();
    EXPECT_EQ(sent("/member/edit"), before);
}

TEST_F(MyProfileTest, GenderAndBirthday)
{
    seedServer({ { "gender", "" }, { "birthday", "" } });
    signInAs("z3q", { entry("gender", "性别", ""), entry("birthday", "生日", "") });
    auto *screen = openProfile();
    // Each choice is sent at once; the row ends with the last one picked.
    for (const char *choice : { "女", "男" }) {
        ASSERT_TRUE(tapRow(screen, "性别"));
        ASSERT_EQ(ui::ActionSheet::visibleSheets().size(), 1);
        EXPECT_EQ(ui::ActionSheet::visibleSheets().first()->title(), "性别选择");
        const qsizetype before = sent("/member/edit");
        ASSERT_TRUE(ui::ActionSheet::tapButton(QString::fromUtf8(choice)));
        EXPECT_EQ(editNotice(screen, before), "|修改成功");
        EXPECT_EQ(lastSent("/member/edit").param("gender"), QString::fromUtf8(choice));
        settleAnimations();
    }
    EXPECT_EQ(rowValue(screen, "性别"), "男");

    ASSERT_TRUE(tapRow(screen, "生日"));
    ASSERT_NE(screen->datePicker(), nullptr);
    // With no birthday stored, the picker starts at the scheduler's current date.
    EXPECT_EQ(screen->datePicker()->date(), platform::Scheduler::instance().currentDateTime().date());
    ASSERT_EQ(ui::PickerSheet::visibleSheets().size(), 1);
    EXPECT_EQ(ui::PickerSheet::visibleSheets().first()->buttonTitleAtIndex(0), "确认");
    EXPECT_EQ(ui::PickerSheet::visibleSheets().first()->buttonTitleAtIndex(1), "取消");
    screen->datePicker()->turn(QDate(2001, 3, 5));
    const qsizetype before = sent("/member/edit");
    ASSERT_TRUE(ui::PickerSheet::tapButton("确认"));
    EXPECT_EQ(editNotice(screen, before), "|修改成功");
    // The date is sent as year-month-day with zero padding: 5 March 2001 becomes 2001-03-05.
    EXPECT_EQ(lastSent("/member/edit").param("birthday"), "2001-03-05");
    settleAnimations();
    EXPECT_EQ(rowValue(screen, "生日"), "2001-03-05");

    // Cancelling the picker sends nothing.
    ASSERT_TRUE(tapRow(screen, "生日"));
    ASSERT_TRUE(ui::PickerSheet::tapButton("取消"));
    settleAnimations();
    // Still one past the count read before the confirmed birthday, so the cancel added none.
    EXPECT_EQ(sent("/member/edit"), before + 1);
}

TEST_F(MyProfileTest, AddressWheelsFromTheStoredAddress)
{
    QFile file(QStringLiteral(BV_PACKAGE_DIR "/Area/area.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The real area data, with at least three provinces.
    const QJsonArray areas = QJsonDocument::fromJson(file.readAll()).array();
    ASSERT_GE(areas.size(), 3);
    struct Case {
        const char *address;
        int province, city, district;
        const char *confirmed;
    };
    // Each case lists the expected province, city and district rows and the text built back from
    // them. A two-word Beijing address matches its district with city row 0. A name not found
    // resets that level and every level below it to row 0; a province alone leaves city and
    // district at 0.
    const Case cases[] = {
        { "", 0, 0, 0, "北京市 东城区" },
        { "北京市 朝阳区", 0, 0, 2, "北京市 朝阳区" },
        { "浙江省 宁波市 江北区", 1, 1, 1, "浙江省 宁波市 江北区" },
        { "火星 环形山 北坡", 0, 0, 0, "北京市 东城区" },
        { "浙江省 火星 江北区", 1, 0, 0, "浙江省 杭州市 上城区" },
        { "浙江省 宁波市 火星", 1, 1, 0, "浙江省 宁波市 海曙区" },
        { "浙江省", 1, 0, 0, "浙江省 杭州市 上城区" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        const auto rows = BVMyInfoViewController::addressRows(areas, QString::fromUtf8(c.address));
        EXPECT_EQ(rows.province, c.province);
        EXPECT_EQ(rows.city, c.city);
        EXPECT_EQ(rows.district, c.district);
        EXPECT_EQ(BVMyInfoViewController::addressText(areas, rows), QString::fromUtf8(c.confirmed));
    }
}

TEST_F(MyProfileTest, AddressWithEmptyListsFallsBackToTheFirstRows)
{
    const QJsonArray areas {
        QJsonObject { { "name", "空省" }, { "city", QJsonArray {} } },
        QJsonObject { { "name", "甲省" },
                      { "city", QJsonArray { QJsonObject { { "name", "乙市" }, { "district", QJsonArray {} } } } } },
    };
    // One province has no cities and one city has no districts; no address can move those rows off
    // 0.
    for (const char *address : { "空省 某市 某区", "甲省 乙市 丙区", "甲省", "" }) {
        SCOPED_TRACE(address);
        const auto rows = BVMyInfoViewController::addressRows(areas, QString::fromUtf8(address));
        EXPECT_EQ(rows.city, 0);
        EXPECT_EQ(rows.district, 0);
        // Nothing to read past an empty list: the names there are empty.
        EXPECT_FALSE(BVMyInfoViewController::addressText(areas, rows).isEmpty());
    }
    // Names are still matched across provinces: the second one is found at index 1.
    EXPECT_EQ(BVMyInfoViewController::addressRows(areas, QStringLiteral("甲省 乙市 丙区")).province, 1);
    // With no provinces at all, the province row is 0.
    EXPECT_EQ(BVMyInfoViewController::addressRows(QJsonArray {}, QStringLiteral("甲省 乙市 丙区")).province, 0);
}

TEST_F(MyProfileTest, AddressPickerTurnsAndConfirms)
{
    seedServer({ { "address", "北京市 朝阳区" } });
    signInAs("z3q", { entry("address", "地址", QStringLiteral("北京市 朝阳区")) });
    auto *screen = openProfile();
    ASSERT_TRUE(tapRow(screen, "地址"));
    ui::PickerView *wheels = screen->addressPicker();
    ASSERT_NE(wheels, nullptr);
    // Three wheels: province on row 0, and the district wheel on the stored district.
    EXPECT_TRUE(wheels->showsSelectionIndicator());
    EXPECT_EQ(wheels->numberOfComponentsShown(), 3);
    EXPECT_EQ(wheels->selectedRowInComponent(0), 0);
    EXPECT_EQ(wheels->titleOf(wheels->selectedRowInComponent(2), 2), "朝阳区");
    // Confirming unchanged sends the same two words.
    qsizetype before = sent("/member/edit");
    ASSERT_TRUE(ui::PickerSheet::tapButton("确认"));
    EXPECT_EQ(editNotice(screen, before), "|修改成功");
    EXPECT_EQ(lastSent("/member/edit").param("address"), "北京市 朝阳区");
    settleAnimations();

    ASSERT_TRUE(tapRow(screen, "地址"));
    wheels = screen->addressPicker();
    wheels->turn(0, 2); // 广东省: its cities and the first city's districts from their first rows
    EXPECT_EQ(wheels->titleOf(wheels->selectedRowInComponent(1), 1), "广州市");
    EXPECT_EQ(wheels->rowsInComponent(2), 3);
    EXPECT_EQ(wheels->titleOf(wheels->selectedRowInComponent(2), 2), "越秀区");
    wheels->turn(1, 1); // 深圳市
    EXPECT_EQ(wheels->titleOf(0, 2), "福田区");
    // The second district of the chosen city, sent below as 南山区.
    wheels->turn(2, 1);
    before = sent("/member/edit");
    ASSERT_TRUE(ui::PickerSheet::tapButton("确认"));
    EXPECT_EQ(editNotice(screen, before), "|修改成功");
    EXPECT_EQ(lastSent("/member/edit").param("address"), "广东省 深圳市 南山区");
    settleAnimations();
    EXPECT_EQ(rowValue(screen, "地址"), "广东省 深圳市 南山区");
}

TEST_F(MyProfileTest, PushedEditorsAndAnUnknownField)
{
    signInAs("z3q", { entry("interest", "兴趣爱好", "读书"), entry("constellation", "星座", "白羊") });
    auto *screen = openProfile();
    // The password row pushes the change-password screen; phone and e-mail push the input screen
    // in its bind modes.
    ASSERT_TRUE(tapRow(screen, "密码"));
    EXPECT_NE(dynamic_cast<BVModifyPasswordViewController *>(top()), nullptr);
    navigation()->popViewController(false);
    settleAnimations();

    ASSERT_TRUE(tapRow(screen, "手机"));
    auto *input = dynamic_cast<BVAccountInputViewController *>(top());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->type(), BVAccountInputViewController::BindPhone);
    navigation()->popViewController(false);
    settleAnimations();
    ASSERT_TRUE(tapRow(screen, "邮箱"));
    input = dynamic_cast<BVAccountInputViewController *>(top());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->type(), BVAccountInputViewController::BindEmail);
    navigation()->popViewController(false);
    settleAnimations();

    struct Case {
        const char *row;
        const char *key;
        const char *value;
    };
    // Signature and the interest extension push the edit screen with their key and current text.
    for (const Case &c : { Case { "签名", "signature", "每天读一点新闻" }, Case { "兴趣爱好", "interest", "读书" } }) {
        ASSERT_TRUE(tapRow(screen, QString::fromUtf8(c.row)));
        auto *edit = dynamic_cast<BVUserInfoEditViewController *>(top());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->key(), c.key);
        EXPECT_EQ(edit->editText()->text(), QString::fromUtf8(c.value));
        navigation()->popViewController(false);
        settleAnimations();
    }

    // An extension field the screen does not know has a row, but tapping it shows nothing, pushes
    // nothing and sends nothing.
    ASSERT_TRUE(tapRow(screen, "星座"));
    EXPECT_EQ(top(), screen);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().isEmpty());
    EXPECT_TRUE(ui::ActionSheet::visibleSheets().isEmpty());
    EXPECT_TRUE(ui::PickerSheet::visibleSheets().isEmpty());
    // Zero, since this test seeds nothing.
    EXPECT_EQ(sent("/member/edit"), 0);
}

TEST_F(MyProfileTest, RefusalAndFailureLeaveTheRows)
{
    signInAs("z3q");
    // Atomic, so the route handler reads the mode the loop writes.
    auto mode = std::make_shared<std::atomic<int>>(0);
    // Replaces the edit route: mode 0 refuses with code 4 and a message, mode 1 answers HTTP 502,
    // mode 2 returns a JSON null body.
    m_server->addRoute("POST", "/member/edit", [mode](server::ServerRequest &, server::ServerState &) {
        if (*mode == 0)
            return server::ServerReply::json(QJsonObject { { "code", 4 }, { "msg", "昵称已被占用" } });
        if (*mode == 1)
            return server::ServerReply::httpError(502);
        return server::ServerReply::json(QJsonValue::Null);
    });
    auto *screen = openProfile();
    // A refusal shows its message before the bar, a transport error shows a generic failure after
    // it, and a null body shows no notice.
    const QStringList notices { "昵称已被占用|", "|更新失败", "" };
    for (int i = 0; i < 3; ++i) {
        *mode = i;
        ASSERT_TRUE(tapRow(screen, "昵称"));
        ui::AlertView::visibleAlerts().first()->textFieldAtIndex(0)->setText("新名字");
        const qsizetype before = sent("/member/edit");
        ASSERT_TRUE(ui::AlertView::tapButton("修改"));
        // Only the count is awaited, because a null body brings no notice; drain then lets the
        // reply be handled.
        ASSERT_TRUE(waitFor([&] { return sent("/member/edit") == before + 1; }));
        drain();
        EXPECT_EQ(notice(screen), notices.at(i));
        // In all three modes the row and the stored nickname keep the old name.
        EXPECT_EQ(rowValue(screen, "昵称"), "林乔");
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey("nickName"), "林乔");
        settleAnimations();
    }
}

} // namespace
} // namespace accounttest
