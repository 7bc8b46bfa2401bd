/*
 * Lays out a menu-row cell from a BVSettingItem. Every call to setModel deletes the content view's
 * old subviews and rebuilds them for the row's cellType. A null model leaves the cell empty, and
 * that empty cell serves as a group divider. cellHeightWithModel gives the table its row height
 * and also gives setModel its H, so the layout always matches the row.
 */
#include "account/BVSettingItemCell.h"

#include "shell/QBCommonViewController.h"

#include "core/config/UIColorExtend.h"
#include "core/image/BVImageLoader.h"

#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Switch.h"

namespace {

QColor hex(const QString &text)
{
    return UIColorExtend::hexChangeFloat(text);
}

} // namespace

BVSettingItemCell::BVSettingItemCell(const QString &reuseIdentifier) : BVBaseTableViewCell(reuseIdentifier)
{
    setBackgroundColor(Qt::white);
}

BVSettingItemCell::~BVSettingItemCell() = default;

// A null model counts as a plain "cell".
QString BVSettingItemCell::cellIdWithModel(const BVSettingItem &model)
{
    return model && model->cellType == BVSettingItemModel::ActionButton ? QStringLiteral("button") : QStringLiteral("cell");
}

BVSettingItemCell *BVSettingItemCell::initCellWithModel(const BVSettingItem &model)
{
    return new BVSettingItemCell(cellIdWithModel(model));
}

double BVSettingItemCell::cellHeightWithModel(const BVSettingItem &model)
{
    if (!model)
        return kDividerHeight;
    return model->cellType == BVSettingItemModel::ActionButton ? kButtonRowHeight : kRowHeight;
}

void BVSettingItemCell::setData(const QVariant &item)
{
    setModel(item.value<BVSettingItem>());
}

void BVSettingItemCell::setModel(const BVSettingItem &model)
{
    m_model = model;
    ui::View *content = contentView();
    // Clearing every child first stops a reused cell from keeping the parts of its previous row.
    for (ui::View *child : content->subviews())
        delete child;
    if (!model)
        return;
    // Falls back to the cell's own width while the content view is still unsized.
    const double W = content->width() > 0 ? content->width() : width();
    const double H = cellHeightWithModel(model);
    if (model->cellType == BVSettingItemModel::ActionButton) {
        // The 44-tall button is centred vertically; in a 100-tall row it sits at y = 28. It takes
        // no taps, so a tap selects the row.
        m_button = new ui::Button(QRectF(15, (H - 44) / 2, W - 30, 44));
        m_button->setBackgroundColor(hex(QStringLiteral("e84e40")));
        m_button->setCornerRadius(4);
        m_button->setTitle(model->label);
        m_button->setTitleColor(Qt::white);
        m_button->setFont(ui::Font::systemFont(16));
        m_button->setUserInteractionEnabled(false);
        content->addSubview(m_button);
        return;
    }
    double x = 15;
    // With an icon, the title moves from x = 15 to x = 45.
    if (!model->icon.isEmpty()) {
        m_icon = new ui::ImageView(QRectF(15, (H - 20) / 2, 20, 20));
        m_icon->setImage(QBCommonViewController::packagedImage(model->icon));
        content->addSubview(m_icon);
        x = 45;
    }
    m_title = new ui::Label(QRectF(x, 0, W / 2, H));
    m_title->setFont(ui::Font::systemFont(15));
    m_title->setTextColor(hex(QStringLiteral("333333")));
    m_title->setBackgroundColor(Qt::transparent);
    m_title->setText(model->label);
    content->addSubview(m_title);
    double right = W - 15;
    // The arrow takes the right 25, and the value then ends at W - 30 instead of W - 15.
    if (model->cellType == BVSettingItemModel::Arrow) {
        m_arrow = new ui::ImageView(QRectF(W - 25, 0, 10, H));
        m_arrow->setImage(QBCommonViewController::packagedImage(QStringLiteral("arrow_list.png")));
        m_arrow->setContentMode(ui::ContentMode::Center);
        content->addSubview(m_arrow);
        right = W - 30;
    }
    if (model->cellType == BVSettingItemModel::Switch) {
        // The switch is right-aligned and takes no taps, so the row's tap handles it.
        m_switch = new ui::Switch(QRectF(W - 66, (H - 31) / 2, 51, 31));
        m_switch->setOn(model->switchOn, false);
        m_switch->setUserInteractionEnabled(false);
        content->addSubview(m_switch);
        return;
    }
    if (model->cellType == BVSettingItemModel::ImageValue) {
        // The value is the picture address, and defValue is its placeholder. The round 34-point
        // picture ends at the same right edge as a text value.
        m_valueImage = new ui::ImageView(QRectF(right - 34, (H - 34) / 2, 34, 34));
        m_valueImage->setCornerRadius(17);
        m_valueImage->setClipsToBounds(true);
        BVImageLoader::loadImageView(m_valueImage, model->value, model->defValue);
        content->addSubview(m_valueImage);
        return;
    }
    // Only value rows reach this point, so the divider line below is drawn only under them.
    m_value = new ui::Label(QRectF(W / 2, 0, right - W / 2, H));
    m_value->setFont(ui::Font::systemFont(14));
    m_value->setTextColor(hex(QStringLiteral("999999")));
    m_value->setTextAlignment(ui::TextAlignment::Right);
    m_value->setBackgroundColor(Qt::transparent);
    m_value->setText(model->value);
    content->addSubview(m_value);
    auto *line = new ui::View(QRectF(15, H - 0.5, W - 15, 0.5));
    line->setBackgroundColor(hex(QStringLiteral("e6e6e6")));
    content->addSubview(line);
}
