/*
 * A list cell that shows one extension field, configured once from a style dictionary. Field type
 * 2 becomes a price view, 3 a formatted date, 4 nothing, and any other type becomes text with an
 * optional icon on its left. configureUI must run first: it picks the kind and builds the
 * constraints once. loadData then clears the cell, reports to the delegate and fills the label or
 * price view. The label's wrap width is recomputed from the maximum width minus the icon whenever
 * the width, the content or the layout changes.
 */
#include "lists/BVExtensionCell.h"

#include "core/config/Json_Decoder.h"
#include "core/config/UIImageExtend.h"
#include "lists/BVExtensionPriceView.h"
#include "lists/ListStyle.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/images/Image.h"
#include "platform/layout/LayoutAnchor.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Json.h"
#include "platform/text/Font.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>

using namespace ui;
namespace st = lists::style;

BVExtensionCell::BVExtensionCell(int numberOfLines) : m_numberOfLines(numberOfLines)
{
    m_icon = new ImageView();
    m_icon->setBackgroundColor(Qt::transparent);
    m_icon->setContentMode(ContentMode::ScaleAspectFit);
    m_icon->setClipsToBounds(true);
    m_icon->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(m_icon);
    m_label = new Label();
    m_label->setBackgroundColor(Qt::transparent);
    m_label->setContentHuggingPriority(1000, LayoutAxis::Vertical);
    m_label->setContentCompressionResistancePriority(1000, LayoutAxis::Vertical);
    m_label->setLineBreakMode(LineBreakMode::TruncatingTail);
    m_label->setNumberOfLines(numberOfLines);
    m_label->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(m_label);
}

void BVExtensionCell::setMaxWidth(double width)
{
    m_maxWidth = width;
    applyWrapWidth();
}

void BVExtensionCell::configureUI(const QJsonObject &cellDictionary)
{
    // Only the first call configures. The stored dictionary doubles as the flag for that.
    if (m_dictConfigure)
        return;
    QJsonObject copy = cellDictionary;
    m_field = ExtensionFieldStyle::fromDictionary(cellDictionary);
    switch (m_field.type) {
    case 2: m_kind = Kind::Price; break;
    case 3: m_kind = Kind::Date; break;
    case 4: m_kind = Kind::Empty; break;
    default: m_kind = Kind::Text; break;
    }
    if (m_kind == Kind::Text || m_kind == Kind::Date) {
        m_label->setFont(Font::systemFont(m_field.textSize));
        m_label->setTextColor(Json_Decoder::get_colorWithDic(m_field.textColor).color);
        m_marginLeft = m_field.marginLeft;
        m_marginRight = m_field.marginRight;
        m_iconHeight = m_field.iconHeight;
        m_iconTextSpace = m_field.iconTextSpace;
        // These keys are applied here, so they are dropped from the stored copy.
        for (const char *key : { "textSize", "textColor", "marginLeft", "marginRight" })
            copy.remove(QLatin1String(key));
    }
    m_dictConfigure = copy;
    configureConstraintsAtOnce();
}

void BVExtensionCell::configureConstraintsAtOnce()
{
    if (m_didSetupConstraints || !m_dictConfigure)
        return;
    m_didSetupConstraints = true;
    // An Empty cell still counts as set up but gets no constraints at all.
    if (m_kind == Kind::Empty)
        return;
    if (m_kind == Kind::Price) {
        m_price = new BVExtensionPriceView(unsigned(m_field.priceStyle));
        m_price->configureUI(*m_dictConfigure);
        m_price->setTranslatesAutoresizingMaskIntoConstraints(false);
        // A price cell shows only the price view, pinned to all four edges.
        m_icon->removeFromSuperview();
        m_label->removeFromSuperview();
        addSubview(m_price);
        LayoutConstraint::activate({ m_price->leftAnchor().constraintEqualTo(leftAnchor()),
                                     m_price->rightAnchor().constraintEqualTo(rightAnchor()),
                                     m_price->topAnchor().constraintEqualTo(topAnchor()),
                                     m_price->bottomAnchor().constraintEqualTo(bottomAnchor()) });
        return;
    }
    m_iconGap = m_label->leadingAnchor().constraintEqualTo(m_icon->trailingAnchor(), m_iconTextSpace);
    // The icon starts with zero width, so without an icon the label begins at the cell's leading
    // edge plus the gap. empty() also zeroes the gap.
    m_iconWidth = m_icon->widthAnchor().constraintEqualToConstant(0);
    LayoutConstraint::activate({ m_iconGap, m_icon->leadingAnchor().constraintEqualTo(leadingAnchor()),
                                 m_label->trailingAnchor().constraintEqualTo(trailingAnchor()),
                                 m_icon->heightAnchor().constraintEqualToConstant(m_iconHeight), m_iconWidth,
                                 m_label->topAnchor().constraintEqualTo(topAnchor()),
                                 m_label->bottomAnchor().constraintEqualTo(bottomAnchor()),
                                 m_icon->centerYAnchor().constraintEqualTo(m_label->centerYAnchor()) });
}

void BVExtensionCell::empty()
{
    if (m_kind == Kind::Price && m_price) {
        // Undefined resets the price view's content.
        m_price->loadData(QJsonValue());
    } else if (m_kind == Kind::Text || m_kind == Kind::Date) {
        m_icon->setImage(Image());
        m_label->setText(QString());
        if (m_iconWidth)
            m_iconWidth->setConstant(0);
        if (m_iconGap)
            m_iconGap->setConstant(0);
        updateConstraintsIfNeeded();
    }
}

void BVExtensionCell::loadData(const QJsonValue &values)
{
    // Every load starts from a cleared cell, so a non-object value leaves it blank.
    if (m_kind != Kind::Empty)
        empty();
    if (m_delegate)
        m_delegate->extensionCellDidClearConstraintsConstant(this);
    if (!values.isObject())
        return;
    // Called for any object value before the kind is checked, so an Empty cell also reports being
    // filled.
    if (m_delegate)
        m_delegate->extensionCellDidFillConstraintsConstant(this);
    if (m_kind == Kind::Empty)
        return;
    if (m_kind == Kind::Price) {
        if (m_price)
            m_price->loadData(values);
        return;
    }
    fillText(values.toObject());
}

void BVExtensionCell::fillText(const QJsonObject &values)
{
    const QString &iconName = m_field.icon;
    const QImage icon = iconName.isEmpty() ? QImage() : UIImageExtend::imageFromContentWithFileName(iconName);
    if (!icon.isNull()) {
        const Image image(icon, UIImageExtend::scaleForFileName(iconName));
        m_icon->setImage(image);
        const QSizeF size = image.size();
        // The width keeps the image's aspect at the configured height. For example, a 40×20 image
        // at height 16 gives width 32.
        if (m_iconWidth && size.height() > 0)
            m_iconWidth->setConstant(m_iconHeight * size.width() / size.height());
        if (m_iconGap)
            m_iconGap->setConstant(m_iconTextSpace);
    }
    const QString &first = m_field.text;
    const QString &second = m_field.indexContent;
    QString value = st::text(values.value(m_field.key));
    if (m_kind == Kind::Date && !value.isEmpty()) {
        const qint64 milliseconds = qint64(platform::json::doubleValue(value));
        QString format = m_field.dateFormat;
        if (format.isEmpty())
            format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        // The value is taken as milliseconds and truncated to whole seconds, for example 1234567
        // becomes 1234000. It is then shown in the scheduler's time zone.
        const QDateTime moment = QDateTime::fromMSecsSinceEpoch(milliseconds / 1000 * 1000, QTimeZone::utc())
                                     .toTimeZone(platform::Scheduler::instance().timeZone());
        // The C locale keeps month and day names in the format independent of the system language.
        value = QLocale::c().toString(moment, format);
    }
    QString shown = first + second + value;
    // A single space instead of empty text, so the label still measures one line.
    if (shown.isEmpty())
        shown = QStringLiteral(" ");
    m_label->setText(shown);
    m_label->setNumberOfLines(m_numberOfLines);
    applyWrapWidth();
}

void BVExtensionCell::applyWrapWidth()
{
    if (m_kind != Kind::Text && m_kind != Kind::Date)
        return;
    double iconPart = 0;
    if (!m_icon->image().isNull())
        iconPart = m_icon->image().size().width() + m_iconTextSpace;
    // The icon's share is the image's width plus the gap, clamped at zero. For example, a max
    // width of 200, an image width of 20 and a gap of 4 give 176.
    m_label->setPreferredMaxLayoutWidth(qMax(0.0, m_maxWidth - iconPart));
}

void BVExtensionCell::layoutSubviews()
{
    View::layoutSubviews();
    // Re-applied after each layout pass so the label's wrap width follows the current icon and
    // maximum width.
    applyWrapWidth();
}
