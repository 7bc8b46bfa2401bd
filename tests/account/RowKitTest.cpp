/*
 * Builds setting-row models, hands them to BVSettingItemCell through setData wrapped in a
 * QVariant, and checks the resulting layout on a 375-wide screen. The row helper creates a shared
 * model that some tests change afterwards and pass in again, the same way a reused cell receives
 * new data. The static helpers are checked too: height, reuse id and the cell factory.
 * BVSettingItemCell::perform is checked for dispatching a row's selector, given either as a name
 * looked up in the owner's table or as a callable. The last test follows an image row's download
 * through the test server.
 */
#include "AccountScreenTest.h"

#include "widgets/BVSettingItemCell.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/controls/Switch.h"

#include <QtGui/QImage>

namespace accounttest {
namespace {

class RowKitTest : public AccountScreenTest {
protected:
    static BVSettingItem row(int cellType, const QString &label, const QString &value = {}, const QString &icon = {})
    {
        auto model = std::make_shared<BVSettingItemModel>();
        model->cellType = cellType;
        model->label = label;
        model->value = value;
        model->icon = icon;
        return model;
    }
};

// W = 375: the arrow at 355, values right-aligned at 345 with an arrow and at 365 without.
TEST_F(RowKitTest, TitleValueAndArrowByKind)
{
    struct Case {
        const char *name;
        int cellType;
        QString icon;
        QString value;
        double titleX;
        double valueRight; // -1: no text value
        bool arrow;
        bool switchShown;
    };
    // Title x is 10 without an icon and 40 with one. The value's right edge is 365 (375 − 10)
    // without the arrow, and 345 (arrow x 355 − 10) with it. A type of 0 lays out the same as
    // PlainValue.
    const Case cases[] = {
        { "plain, no icon", BVSettingItemModel::PlainValue, "", "v1.2", 10, 365, false, false },
        { "never set draws as plain", 0, "", "abc", 10, 365, false, false },
        { "arrow with icon", BVSettingItemModel::Arrow, "bv_login_icon_psw", "林乔", 40, 345, true, false },
        { "switch", BVSettingItemModel::Switch, "", "", 10, -1, false, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BVSettingItemCell cell;
        cell.setData(QVariant::fromValue(row(c.cellType, QStringLiteral("昵称"), c.value, c.icon)));
        EXPECT_EQ(cell.iconView()->isHidden(), c.icon.isEmpty());
        EXPECT_EQ(cell.titleLabel()->frame().x(), c.titleX);
        EXPECT_GT(cell.titleLabel()->frame().width(), 0);
        EXPECT_NEAR(cell.titleLabel()->frame().center().y(), 22.5, 0.01);
        EXPECT_EQ(cell.arrowView()->isHidden(), !c.arrow);
        // The arrow keeps its frame even when hidden; only its visibility depends on the kind.
        EXPECT_EQ(cell.arrowView()->frame(), QRectF(355, 0, 10, 45));
        EXPECT_EQ(cell.switchView()->isHidden(), !c.switchShown);
        if (c.valueRight > 0) {
            EXPECT_EQ(cell.valueButton()->title(), c.value);
            EXPECT_NEAR(cell.valueButton()->frame().right(), c.valueRight, 0.01);
        }
        EXPECT_EQ(cell.bottomLine()->frame(), QRectF(0, 45, 375, 0.5));
    }
}

TEST_F(RowKitTest, LongValueIsCutAtTheTitle)
{
    BVSettingItemCell cell;
    // 200 characters cannot fit. The value button is clamped to run from 10 past the title's right
    // edge to 345, and its label truncates at the tail.
    cell.setData(QVariant::fromValue(row(BVSettingItemModel::Arrow, QStringLiteral("签名"), QString(200, u'长'))));
    const double titleRight = cell.titleLabel()->frame().right();
    EXPECT_NEAR(cell.valueButton()->frame().right(), 345, 0.01);
    EXPECT_NEAR(cell.valueButton()->frame().left(), titleRight + 10, 0.01);
    EXPECT_EQ(cell.valueLabel()->lineBreakMode(), ui::LineBreakMode::TruncatingTail);
}

TEST_F(RowKitTest, TipDotSitsOverTheSubLabel)
{
    BVSettingItem model = row(BVSettingItemModel::Arrow, QStringLiteral("我的消息"));
    model->subLabel = QStringLiteral("(3)");
    model->showTip = true;
    BVSettingItemCell cell;
    cell.setData(QVariant::fromValue(model));
    const double titleRight = cell.titleLabel()->frame().right();
    EXPECT_FALSE(cell.subLabelView()->isHidden());
    EXPECT_FALSE(cell.tipView()->isHidden());
    EXPECT_EQ(cell.subLabelView()->frame().x(), titleRight + 5);
    // The 6×6 dot starts at the same x as the sub-label. At y 19 its center is at 22, close to the
    // title's 22.5, so it sits over the sub-label's first characters.
    EXPECT_EQ(cell.tipView()->frame(), QRectF(titleRight + 5, 19, 6, 6));
    EXPECT_EQ(cell.tipView()->backgroundColor(), QColor(0xee, 0x57, 0x2f));

    // The same cell re-used for a row without them hides both.
    cell.setData(QVariant::fromValue(row(BVSettingItemModel::Arrow, QStringLiteral("设置"))));
    EXPECT_TRUE(cell.subLabelView()->isHidden());
    EXPECT_TRUE(cell.tipView()->isHidden());
}

TEST_F(RowKitTest, HeightsIdsAndCellClasses)
{
    const BVSettingItem button = row(BVSettingItemModel::ActionButton, QStringLiteral("删除并退出"));
    const BVSettingItem plain = row(BVSettingItemModel::Arrow, QStringLiteral("昵称"));
    // A null model gets 10. An ActionButton row gets 100, and every other kind gets 45.5. Reuse
    // ids are "button" for ActionButton rows, and "cell" for everything else, including null.
    EXPECT_EQ(BVSettingItemCell::cellHeightWithModel(nullptr), 10);
    EXPECT_EQ(BVSettingItemCell::cellHeightWithModel(button), 100);
    EXPECT_EQ(BVSettingItemCell::cellHeightWithModel(plain), 45.5);
    EXPECT_EQ(BVSettingItemCell::cellIdWithModel(button), "button");
    EXPECT_EQ(BVSettingItemCell::cellIdWithModel(plain), "cell");
    EXPECT_EQ(BVSettingItemCell::cellIdWithModel(nullptr), "cell");
    EXPECT_EQ(BVSettingItemCell::getId({}), "cell");
    EXPECT_EQ(BVSettingItemCell::getHeight({}), 45.5);
    EXPECT_EQ(BVSettingItemButtonCell::getId({}), "button");
    EXPECT_EQ(BVSettingItemButtonCell::getHeight({}), 100);

    // initCellWithModel returns a new cell that the caller owns, hence the unique_ptr. An
    // ActionButton model yields the button subclass.
    std::unique_ptr<BVBaseTableViewCell> made(BVSettingItemCell::initCellWithModel(button));
    auto *buttonCell = dynamic_cast<BVSettingItemButtonCell *>(made.get());
    ASSERT_NE(buttonCell, nullptr);
    buttonCell->setData(QVariant::fromValue(button));
    EXPECT_EQ(buttonCell->button()->text(), "删除并退出");
    // 20 + 335 + 20 = 375, so the button is inset 20 on each side. It starts 20 down in the
    // 100-point row.
    EXPECT_EQ(buttonCell->button()->frame(), QRectF(20, 20, 335, 40));
    EXPECT_EQ(buttonCell->button()->backgroundColor(), QColor(0xf2, 0x72, 0x63));
    EXPECT_EQ(buttonCell->button()->textColor(), QColor(Qt::white));
    std::unique_ptr<BVBaseTableViewCell> other(BVSettingItemCell::initCellWithModel(plain));
    EXPECT_NE(dynamic_cast<BVSettingItemCell *>(other.get()), nullptr);
}

TEST_F(RowKitTest, ActionsByNameFromTheOwnersTable)
{
    QStringList performed;
    const BVSettingActions actions {
        { QStringLiteral("nickname"), [&](const ui::IndexPath &) { performed << "nickname"; } },
    };
    BVSettingItem known = row(BVSettingItemModel::Arrow, QStringLiteral("昵称"));
    known->selector = "nickname";
    BVSettingItem unknown = row(BVSettingItemModel::Arrow, QStringLiteral("星座"));
    unknown->selector = QStringLiteral("deleteEverything");
    BVSettingItem callable = row(BVSettingItemModel::Arrow, QStringLiteral("清除缓存"));
    callable->selector = [&](const ui::IndexPath &path) { performed << QString::number(path.row); };

    // perform returns true only when something ran. A known name calls the table entry, and a
    // callable selector is called with the index path; "7" below is path.row.
    EXPECT_TRUE(BVSettingItemCell::perform(known, actions, ui::IndexPath(0, 0)));
    // An unknown name and a null model both return false and run nothing, so performed ends with
    // exactly two entries.
    EXPECT_FALSE(BVSettingItemCell::perform(unknown, actions, ui::IndexPath(0, 1)));
    EXPECT_FALSE(BVSettingItemCell::perform(nullptr, actions, ui::IndexPath(0, 2)));
    EXPECT_TRUE(BVSettingItemCell::perform(callable, actions, ui::IndexPath(0, 7)));
    EXPECT_EQ(performed, (QStringList { "nickname", "7" }));
}

TEST_F(RowKitTest, ImageRowKeepsThePlaceholderWhenTheDownloadFails)
{
    BVSettingItem model = row(BVSettingItemModel::ImageValue, QStringLiteral("头像"), url("/images/none/missing.png"));
    model->defValue = QStringLiteral("Images/info_user_avatar.png");
    BVSettingItemCell cell;
    cell.setData(QVariant::fromValue(model));
    // No arrow, so the 30×30 value is right-aligned at 365, giving x 335. y 7.5 centers it in the
    // 45-point row (7.5 + 15 = 22.5).
    EXPECT_EQ(cell.valueButton()->frame(), QRectF(365 - 30, 7.5, 30, 30));
    const QImage placeholder = cell.valueButton()->image().image();
    EXPECT_FALSE(placeholder.isNull());
    // Waits until the missing image was asked for exactly once, then drains so any failure
    // handling has run before the placeholder is compared.
    ASSERT_TRUE(waitFor([&] { return m_server->requests("/images/none/missing.png").size() == 1; }));
    drain();
    EXPECT_EQ(cell.valueButton()->image().image(), placeholder);

    // A picture that arrives replaces it.
    model->value = url("/images/generated/avatar-60x60.png");
    // The same model with a new URL, set again, starts a second download. The wait succeeds once
    // the image differs from the placeholder.
    cell.setData(QVariant::fromValue(model));
    const bool arrived = waitFor([&] { return cell.valueButton()->image().image() != placeholder; });
    // On failure, the message prints how many times the new image was requested.
    EXPECT_TRUE(arrived) << m_server->requests("/images/generated/avatar-60x60.png").size();
    // A 15-point radius is half the 30-point side.
    EXPECT_EQ(cell.valueImage()->cornerRadius(), 15);
}

} // namespace
} // namespace accounttest
