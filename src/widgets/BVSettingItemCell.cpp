/*
 * Draws a settings-menu row from a shared BVSettingItemModel, and also provides the statics an
 * owning table uses to pick a row's reuse id, height and cell class and to run a tap. The
 * constructor builds every subview once, with most hidden. setModel then shows and lays out only
 * those the row's kind needs, so a reused cell never keeps a previous row's value, switch or
 * arrow. A picture value is downloaded in the background, and it lands only if the cell still
 * shows the same row. A null model stands for a group divider.
 */
#include "widgets/BVSettingItemCell.h"

#include "shell/ScreenKit.h"

#include "core/Theme.h"
#include "shell/QBCommonViewController.h"

#include "core/image/KWImageDownloader.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/controls/Switch.h"
#include "platform/device/Device.h"
#include "platform/storage/Paths.h"
#include "platform/tables/TableView.h"
#include "platform/text/Font.h"

namespace {

constexpr double kCellHeight = 45;

const QColor kTipDot { 0xee, 0x57, 0x2f };      // the new-item dot
const QColor kActionFill { 0xf2, 0x72, 0x63 };  // the action button row

double screenWidth()
{
    return platform::Device::current().screenSize().width();
}

// A placeholder named by its path in the package ("Images/info_user_avatar.png"), else by the
// packaged-image lookup.
ui::Image namedImage(const QString &name)
{
    if (name.isEmpty())
        return {};
    // A package file by that path wins; only when none exists is the name passed to the
    // packaged-image lookup.
    const ui::Image file = ui::Image::fromFile(platform::Paths::packageFile(name));
    return file.isNull() ? TopBar::packagedImage(name) : file;
}

} // namespace

// Without an application (a cell shown on its own) the kit's own downloader, kept for the life of
// the process.
BVSettingItemCell::BVSettingItemCell(const QString &reuseIdentifier) : BVBaseTableViewCell(reuseIdentifier)
{
    const double W = screenWidth();
    setFrame(QRectF(0, 0, W, kCellHeight));
    setBackgroundColor(Qt::white);
    ui::View *content = contentView();

    m_icon = new ui::ImageView(QRectF(10, 12, 20, 20));
    content->addSubview(m_icon);

    // The zero size is a placeholder; setModel sizes and centres the title after setting its text.
    m_title = new ui::Label(QRectF(m_icon->frame().x() + 40, 0, 0, 0));
    m_title->setFont(ui::Font::systemFont(14));
    m_title->setBackgroundColor(Qt::transparent);
    m_title->setUserInteractionEnabled(false);
    content->addSubview(m_title);

    m_arrow = new ui::ImageView(QRectF(W - 20, 0, 10, 45));
    m_arrow->setImage(TopBar::packagedImage(QStringLiteral("arrow_list")));
    m_arrow->setContentMode(ui::ContentMode::Center);
    content->addSubview(m_arrow);

    m_switch = new ui::Switch(QRectF(0, 0, 51, 31));
    m_switch->setFrame(QRectF(W - m_switch->width() - 10, (kCellHeight - m_switch->height()) / 2, m_switch->width(),
                              m_switch->height()));
    // Touches pass through the switch to the row, so the row's selector handles the toggle.
    m_switch->setUserInteractionEnabled(false);
    m_switch->setHidden(true);
    content->addSubview(m_switch);

    m_value = new ui::Button(QRectF(m_arrow->frame().x(), 0, 0, 0));
    m_value->setFont(ui::Font::systemFont(14));
    m_value->setTitleColor(Qt::black);
    m_value->titleLabel()->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
    m_value->imageView()->setCornerRadius(kValuePicSize / 2);
    m_value->imageView()->setClipsToBounds(true);
    m_value->setUserInteractionEnabled(false);
    content->addSubview(m_value);

    m_tip = new ui::View(QRectF(0, 10, 6, 6));
    m_tip->setCornerRadius(3);
    m_tip->setBackgroundColor(kTipDot);
    m_tip->setHidden(true);
    content->addSubview(m_tip);

    m_subLabel = new ui::Label(QRectF(0, 10, 0, 0));
    m_subLabel->setFont(ui::Font::systemFont(13));
    m_subLabel->setTextColor(theme::secondaryText());
    m_subLabel->setBackgroundColor(Qt::transparent);
    m_subLabel->setHidden(true);
    content->addSubview(m_subLabel);

    // The cell is 45 high but a row is 45.5, so this 0.5-high line fills the extra strip below the
    // content.
    m_line = new ui::View(QRectF(0, kCellHeight, W, 0.5));
    m_line->setBackgroundColor(theme::fieldBorder());
    content->addSubview(m_line);
}

BVSettingItemCell::~BVSettingItemCell() = default;

ui::Label *BVSettingItemCell::valueLabel() const
{
    return m_value ? m_value->titleLabel() : nullptr;
}

ui::ImageView *BVSettingItemCell::valueImage() const
{
    return m_value ? m_value->imageView() : nullptr;
}

QString BVSettingItemCell::cellIdWithModel(const BVSettingItem &model)
{
    // A null model (a divider) gets "cell" here, even though rowCell draws dividers under
    // "groupdivider".
    return model && model->cellType == BVSettingItemModel::ActionButton ? QStringLiteral("button") : QStringLiteral("cell");
}

BVBaseTableViewCell *BVSettingItemCell::initCellWithModel(const BVSettingItem &model)
{
    if (model && model->cellType == BVSettingItemModel::ActionButton)
        return new BVSettingItemButtonCell;
    return new BVSettingItemCell;
}

double BVSettingItemCell::cellHeightWithModel(const BVSettingItem &model)
{
    // Heights by row kind: a null model gives 10, ActionButton gives 100, and every other kind,
    // including 0, gives 45.5.
    if (!model)
        return kDividerHeight;
    return model->cellType == BVSettingItemModel::ActionButton ? kButtonRowHeight : kRowHeight;
}

ui::TableViewCell *BVSettingItemCell::dividerCell(ui::TableView *table, double height, const QColor &color)
{
    const QString id = QStringLiteral("groupdivider");
    // With no table, a fresh cell is made each time. A dequeued cell gets its frame, colours and
    // selection style set again, because it may come from a divider of another height or colour.
    ui::TableViewCell *cell = table ? table->dequeueReusableCell(id) : nullptr;
    if (!cell)
        cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, id);
    cell->setFrame(QRectF(0, 0, screenWidth(), height));
    cell->setBackgroundColor(color);
    cell->contentView()->setBackgroundColor(color);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

ui::TableViewCell *BVSettingItemCell::rowCell(ui::TableView &table, const BVSettingItem &model, double dividerHeight,
                                              const QColor &dividerColor)
{
    if (!model)
        return dividerCell(&table, dividerHeight, dividerColor);
    // If a cell dequeued under "cell" is not a BVSettingItemCell, the cast gives null and a new
    // cell is made instead.
    auto *cell = dynamic_cast<BVSettingItemCell *>(table.dequeueReusableCell(QStringLiteral("cell")));
    if (!cell)
        cell = new BVSettingItemCell;
    cell->setData(QVariant::fromValue(model));
    return cell;
}

bool BVSettingItemCell::perform(const BVSettingItem &model, const BVSettingActions &actions,
                                const ui::IndexPath &indexPath)
{
    if (!model)
        return false;
    // A non-empty name takes precedence: the callable is not tried even if the name is missing
    // from the table or its entry is empty, and both cases return false.
    if (!model->selector.name.isEmpty()) {
        const auto action = actions.constFind(model->selector.name);
        if (action == actions.constEnd() || !*action)
            return false;
        (*action)(indexPath);
        return true;
    }
    if (!model->selector.call)
        return false;
    model->selector(indexPath);
    return true;
}

void BVSettingItemCell::setData(const QVariant &item)
{
    setModel(item.value<BVSettingItem>());
}

void BVSettingItemCell::setModel(const BVSettingItem &model)
{
    m_model = model;
    // A null model only clears the stored model; the subviews keep showing the previous row.
    if (!model)
        return;
    // Icon, then the title after it.
    const bool hasIcon = !model->icon.isEmpty();
    m_icon->setHidden(!hasIcon);
    double start = 10;
    if (hasIcon) {
        m_icon->setImage(TopBar::packagedImage(model->icon));
        // With the 20-wide icon the title starts at 40; without an icon it starts at 10.
        start = m_icon->width() + 20;
    }
    m_title->setText(model->label);
    m_title->sizeToFit();
    const QSizeF titleSize = m_title->frame().size();
    // The title is centred vertically in the 45-point cell: a 17-high title sits at y = 14.
    m_title->setFrame(QRectF(start, (kCellHeight - titleSize.height()) / 2, titleSize.width(), titleSize.height()));
    const double titleRight = m_title->frame().x() + m_title->frame().width();

    m_subLabel->setHidden(model->subLabel.isEmpty());
    if (!model->subLabel.isEmpty()) {
        m_subLabel->setText(model->subLabel);
        m_subLabel->sizeToFit();
        const QSizeF size = m_subLabel->frame().size();
        m_subLabel->setFrame(QRectF(titleRight + 5, (kCellHeight - size.height()) / 2, size.width(), size.height()));
    }
    m_tip->setHidden(!model->showTip);
    m_tip->setFrame(QRectF(titleRight + 5, 19, 6, 6));

    m_value->setFrame(QRectF(titleRight + 10, 10, 10, 10));
    // The value, picture and switch are cleared before the switch below, so a reused cell shows
    // nothing stale from another kind.
    m_value->setTitle(QString());
    m_value->setImage(ui::Image());
    m_value->imageView()->setHidden(true);
    m_value->titleLabel()->setHidden(true);
    m_switch->setHidden(true);

    // With a screen width of 375, the arrow sits at 355, so Arrow rows end their value at 345 and
    // all other kinds end it at 365, where the hidden arrow's right edge is.
    const double right = model->cellType == BVSettingItemModel::Arrow ? m_arrow->frame().x() - 10
                                                                      : m_arrow->frame().x() + m_arrow->width();
    switch (model->cellType) {
    case BVSettingItemModel::ImageValue: {
        m_value->imageView()->setHidden(false);
        m_value->setImage(namedImage(model->defValue));
        // The 30-point picture is centred vertically: (45 - 30) / 2 = 7.5.
        m_value->setFrame(QRectF(right - kValuePicSize, 7.5, kValuePicSize, kValuePicSize));
        if (!model->value.isEmpty()) {
            QPointer<BVSettingItemCell> cell(this);
            const QString url = model->value;
            // The placeholder shows at once; the callback replaces it only if the cell still
            // exists and still shows an ImageValue row with this same address.
            screenkit::imageDownloader().downloadImage(url, [cell, url](const QImage &image, HttpError *e, bool) {
                // A cell reused for another row meanwhile keeps what it shows now.
                if (!cell || image.isNull() || !cell->m_model || cell->m_model->value != url
                    || cell->m_model->cellType != BVSettingItemModel::ImageValue)
                    return;
                cell->m_value->setImage(ui::Image(image));
            });
        }
        break;
    }
    case BVSettingItemModel::Switch:
        m_switch->setHidden(false);
        m_switch->setOn(model->switchOn, false);
        break;
    // Every kind not named above lands here, including PlainValue, Arrow, ActionButton and 0.
    default: {
        m_value->titleLabel()->setHidden(false);
        m_value->setTitle(model->value);
        m_value->sizeToFit();
        const QSizeF fitted = m_value->frame().size();
        // The width is clamped to the space between the title and the right edge: with titleRight
        // 120 and right 345, at most 215. A value fitted to 250 is cut to 215, with a tail
        // ellipsis, and a negative space gives 0.
        const double width = std::max(0.0, std::min(fitted.width(), right - (titleRight + 10)));
        m_value->setFrame(QRectF(right - width, (kCellHeight - fitted.height()) / 2, width, fitted.height()));
        break;
    }
    }
    m_arrow->setHidden(model->cellType != BVSettingItemModel::Arrow);
}

BVSettingItemButtonCell::BVSettingItemButtonCell(const QString &reuseIdentifier) : BVBaseTableViewCell(reuseIdentifier)
{
    const double W = screenWidth();
    setFrame(QRectF(0, 0, W, BVSettingItemCell::kButtonRowHeight));
    setBackgroundColor(theme::lightFill());
    contentView()->setBackgroundColor(theme::lightFill());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The label sits 20 from the top and is 40 high inside the 100-high row, with 20 points of
    // margin on each side.
    m_button = new ui::Label(QRectF(20, 20, W - 40, 40));
    m_button->setCornerRadius(8);
    m_button->setClipsToBounds(true);
    m_button->setTextAlignment(ui::TextAlignment::Center);
    contentView()->addSubview(m_button);
}

void BVSettingItemButtonCell::setData(const QVariant &item)
{
    const BVSettingItem model = item.value<BVSettingItem>();
    if (!model)
        return;
    m_button->setText(model->label);
    // Only ActionButton rows set the fill and text colour, so any other kind keeps whatever
    // colours the label had before.
    if (model->cellType == BVSettingItemModel::ActionButton) {
        m_button->setBackgroundColor(kActionFill);
        m_button->setTextColor(Qt::white);
    }
}
