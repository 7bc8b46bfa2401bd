/*
 * Builds the bottom tab bar from the main-UI configuration, which is read once at construction.
 * The constructor adds a background view and a selection view. setItems then rebuilds one button
 * per item, shaping it by tabType and naming it from the matching module or the "more" entry. A
 * tap calls setSelectedIndex, which recolours labels, moves the selection view and notifies the
 * delegate before and after the change; setTabBarStyle brackets its change with delegate calls in
 * the same way.
 */
#include "shell/CMTabBar.h"

#include "core/config/Json_Decoder.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/storage/Json.h"
#include "platform/text/Font.h"

#include <cmath>

namespace {

// With more than five modules, the last tab is named from the "more" entry instead of a module.
constexpr int kMoreThreshold = 5;

ui::Label *tabLabel(const QRectF &frame, const QString &text, qreal fontSize, const QColor &colour)
{
    auto *label = new ui::Label(frame);
    label->setBackgroundColor(Qt::transparent);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextColor(colour);
    label->setText(text);
    // Labels pass touches through to the button they sit on.
    label->setUserInteractionEnabled(false);
    return label;
}

} // namespace

CMTabBar::CMTabBar(const QRectF &frame)
    : ui::View(frame)
{
    setBackgroundColor(Qt::transparent);
    m_attrListDic = Json_Decoder::get_mainuiConfigure();

    m_backgroundImageView = new ui::ImageView(bounds());
    m_backgroundImageView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    addSubview(m_backgroundImageView);
    setBgColorOrImage();

    // The selection view starts as a height-sized square at the origin. It is added after the
    // background so it sits above it; buttons added later sit above the selection view.
    m_selectedImageView = new ui::View(QRectF(0, 0, height(), height()));
    if (platform::json::integerValue(m_attrListDic.value(QLatin1String("tabedType"))) == 1)
        m_selectedImageView->setBackgroundColor(Json_Decoder::colorAlphaWithDic(m_attrListDic.value(QLatin1String("tabedBg"))));
    else
        m_selectedImageView->setBackgroundColor(Qt::transparent);
    addSubview(m_selectedImageView);
}

CMTabBar::~CMTabBar() = default;

void CMTabBar::setBgColorOrImage()
{
    Json_Decoder::set_BgColorWithDic(m_attrListDic.value(QLatin1String("bg")), *m_backgroundImageView);
}

QColor CMTabBar::textColor(const QString &key) const
{
    return Json_Decoder::colorAlphaWithDic(m_attrListDic.value(key));
}

QList<ui::Label *> CMTabBar::labelsOfButton(int index) const
{
    return index >= 0 && index < m_buttonLabels.size() ? m_buttonLabels.at(index) : QList<ui::Label *>();
}

void CMTabBar::setItems(const QList<ui::TabBarItem> &items, bool animated)
{
    Q_UNUSED(animated);
    // Handlers are cleared before the deferred deletion, so tapping a button that is still
    // awaiting deletion selects nothing.
    for (ui::Button *button : std::as_const(m_buttons)) {
        button->onTouchUpInside = nullptr;
        button->removeFromSuperview();
        button->deleteLater();
    }
    m_buttons.clear();
    m_buttonLabels.clear();

    const int n = int(items.size());
    const qreal W = width();
    const qreal u = height();
    if (n > 0) {
        QRectF selection = m_selectedImageView->frame();
        // The width comes from the screen, not the bar: five items on a 375-point screen give 75.
        selection.setWidth(platform::Device::current().screenSize().width() / n);
        m_selectedImageView->setFrame(selection);
    }
    // Bars 768 points wide or wider leave a quarter of their width empty on each side. At 1024 the
    // margin is 256, and five tabs share the remaining 512, each 102.4 wide.
    const qreal m = W >= 768 ? std::floor(W * 0.25) : 0;
    const qreal t = n > 0 ? (W - 2 * m) / n : 0;
    const qreal w = platform::json::doubleValue(m_attrListDic.value(QLatin1String("textSize")));
    const qreal A = platform::json::doubleValue(m_attrListDic.value(QLatin1String("iconHeight")));
    const QJsonValue tabTypeValue = m_attrListDic.value(QLatin1String("tabType"));
    const int tabType = int(platform::json::integerValue(tabTypeValue));
    const QColor normal = textColor(QStringLiteral("textNorBg"));
    const QColor pressed = textColor(QStringLiteral("textPreBg"));
    const QJsonObject more = m_attrListDic.value(QLatin1String("more")).toObject();
    const QList<PlistModuleListModel> modules = Json_Decoder::get_modulesConfigure();
    const bool hasMore = modules.size() > kMoreThreshold;

    for (int i = 0; i < n; ++i) {
        const ui::TabBarItem &item = items.at(i);
        auto *button = new ui::Button(QRectF(m + t * i, 0, t, u));
        button->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight | ui::FlexibleLeftMargin
                                    | ui::FlexibleRightMargin);
        std::optional<PlistModuleListModel> module = Json_Decoder::get_moduleWithId(QString::number(item.tag));
        // A module id that is no number gives tag 0; the tabs are the modules in list order.
        if (!module && i < modules.size())
            module = modules.at(i);
        // The first tab starts in the pressed colour; the others start in the normal colour.
        const QColor initial = i == 0 ? pressed : normal;
        QString name;
        QString englishName;
        if (hasMore && i == n - 1) {
            name = platform::json::textOrEmpty(more.value(QLatin1String("name")));
            englishName = platform::json::textOrEmpty(more.value(QLatin1String("eName")));
        } else if (module) {
            name = module->nameStr();
            englishName = module->englishNameStr();
        }

        QList<ui::Label *> labels;
        if (tabType == 0) {
            // Text tabs stack the name (w + 2 high) above the English name (font size w − 2), 5
            // points apart, and centre the 2w + 7 block. With u 49 and w 12 the two labels start
            // at y 9 and 28.
            labels << tabLabel(QRectF(0, (u - 2 * w - 7) / 2, t, w + 2), name, w, initial);
            labels << tabLabel(QRectF(0, (u - 2 * w - 7) / 2 + w + 2 + 5, t, w), englishName, w - 2, initial);
        } else if (tabType == 1 || tabType == 2) {
            button->setImage(item.image, ui::ControlStateNormal);
            button->setImage(item.selectedImage, ui::ControlStateSelected);
            if (tabType == 1) {
                // Icon-only tabs centre an A-sized square image. With u 49, t 75 and A 25 the
                // insets are 12 at top and bottom and 25 at left and right.
                button->setImageEdgeInsets(ui::EdgeInsets((u - A) / 2, (t - A) / 2, (u - A) / 2, (t - A) / 2));
            } else {
                // Icon-and-name tabs raise the image by (w + 4) / 2 and put the name below it.
                // With u 49, A 25 and w 12 the image spans y 4 to 29 and the label starts at 31.
                button->setImageEdgeInsets(
                    ui::EdgeInsets((u - A - w - 4) / 2, (t - A) / 2, (u - A + w + 4) / 2, (t - A) / 2));
                labels << tabLabel(QRectF(0, A + (u - A - w) / 2, t, w + 2), name, w, initial);
            }
        } else {
            // tabType is the same for every item, so an unknown value leaves the bar with no
            // buttons at all.
            button->deleteLater();
            continue;
        }
        for (ui::Label *label : std::as_const(labels))
            button->addSubview(label);
        // The captured index is the button's position in m_buttons when it is created, which is
        // the range setSelectedIndex checks.
        button->onTouchUpInside = [this, index = int(m_buttons.size())] { setSelectedIndex(index); };
        // While the bar is being built, only icon tabs mark the button at m_selectedIndex as
        // selected.
        if ((tabType == 1 || tabType == 2) && int(m_buttons.size()) == m_selectedIndex)
            button->setSelected(true);
        addSubview(button);
        m_buttons << button;
        m_buttonLabels << labels;
    }
}

void CMTabBar::setSelectedIndex(int index)
{
    // Re-selecting the current index does nothing, and so does an out-of-range index. Because
    // m_selectedIndex starts at 0, tapping the first tab before any other selection is ignored.
    if (index == m_selectedIndex || index < 0 || index >= m_buttons.size())
        return;
    const int old = m_selectedIndex;
    // The will-call runs before any state changes, so the delegate still sees the old index as the
    // current one.
    if (m_delegate)
        m_delegate->tabBarWillSelectItemAtIndex(*this, index, old);
    const QColor normal = textColor(QStringLiteral("textNorBg"));
    const QColor pressed = textColor(QStringLiteral("textPreBg"));
    if (old >= 0 && old < m_buttons.size()) {
        m_buttons.at(old)->setSelected(false);
        for (ui::Label *label : m_buttonLabels.at(old))
            label->setTextColor(normal);
    }
    ui::Button *button = m_buttons.at(index);
    button->setSelected(true);
    for (ui::Label *label : m_buttonLabels.at(index))
        label->setTextColor(pressed);
    // Calling setFrame after setCenter leaves the selection view exactly on the button's frame.
    m_selectedImageView->setCenter(button->center());
    m_selectedImageView->setFrame(button->frame());
    m_selectedIndex = index;
    if (m_delegate)
        m_delegate->tabBarDidSelectItemAtIndex(*this, index, old);
}

void CMTabBar::setTabBarStyle(int style)
{
    if (style == m_tabBarStyle)
        return;
    if (m_delegate)
        m_delegate->tabBarWillChangeTabBarStyle(*this, style);
    // Styles 1 and 3 turn the gloss flag on, and 0 and 2 turn it off. Any other style leaves the
    // flag as it was but is still stored.
    if (style == 1 || style == 3)
        m_useGlossEffect = true;
    else if (style == 0 || style == 2)
        m_useGlossEffect = false;
    m_tabBarStyle = style;
    if (m_delegate)
        m_delegate->tabBarDidChangeTabBarStyle(*this, style);
}
