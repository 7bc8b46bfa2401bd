/*
 * Builds one corner badge from an image view and a centred label, both pinned to the badge's
 * edges. It reads its placement and look from a style dictionary, and for each item either fills
 * in its text or collapses. updateSupperScriptLayoutWithType must run first, because it stores the
 * attributes that configureLayout and loadSupperScriptData read. Each show or collapse is reported
 * to the delegate, which holds the width and position rules, so the badge never sizes itself.
 */
#include "lists/BVSupperScriptView.h"

#include "core/config/Json_Decoder.h"
#include "core/config/UIImageExtend.h"
#include "lists/ListStyle.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/images/Image.h"
#include "platform/layout/ConstraintMaker.h"
#include "platform/storage/Json.h"
#include "platform/text/Font.h"

#include <cstdlib>

using namespace ui;
namespace st = lists::style;

BVSupperScriptView::BVSupperScriptView()
{
    m_icon = new ImageView();
    m_icon->setBackgroundColor(Qt::transparent);
    m_icon->setContentMode(ContentMode::ScaleToFill);
    m_icon->setClipsToBounds(true);
    addSubview(m_icon);
    // Added after the icon, so the text is drawn on top of the picture.
    m_label = new Label();
    m_label->setBackgroundColor(Qt::transparent);
    m_label->setTextAlignment(TextAlignment::Center);
    addSubview(m_label);
    // Both subviews follow the badge's bounds, so whatever width the delegate's rules give the
    // badge sizes icon and label together.
    makeConstraints(m_icon, [this](ConstraintMaker &make) { make.edges().equalTo(this); });
    makeConstraints(m_label, [this](ConstraintMaker &make) { make.edges().equalTo(this); });
}

void BVSupperScriptView::updateSupperScriptLayoutWithType(quint64 type, const QJsonValue &config)
{
    // A missing, non-object or empty configuration leaves the earlier attributes, type and layout
    // untouched, so the badge keeps its last style.
    if (!config.isObject() || config.toObject().isEmpty())
        return;
    m_attributes = config.toObject();
    m_type = type;
    configureLayout();
}

void BVSupperScriptView::configureLayout()
{
    // The signed id is kept as text to match against an item's superscript_ids, while the view tag
    // takes its absolute value; e.g. -3 matches "-3" but is tagged 3.
    const int id = int(st::integer(m_attributes, QStringLiteral("superscript_id")));
    m_ssId = QString::number(id);
    setTag(std::abs(id));
    m_fatherScale = st::number(m_attributes, QStringLiteral("fatherScale"));
    m_hwScale = st::number(m_attributes, QStringLiteral("hwScale"));
    m_marginTop = st::number(m_attributes, QStringLiteral("marginTop"));
    m_marginLeft = st::number(m_attributes, QStringLiteral("marginLeft"));
    m_marginBottom = st::number(m_attributes, QStringLiteral("marginBottom"));
    m_marginRight = st::number(m_attributes, QStringLiteral("marginRight"));
    // Parent and position are stored as absolute values, so a style value of -2 behaves exactly as
    // 2.
    m_parent = std::abs(int(st::integer(m_attributes, QStringLiteral("onFather"))));
    m_position = std::abs(int(st::integer(m_attributes, QStringLiteral("position"))));
    const QJsonValue colour = m_attributes.value(QLatin1String("textColor"));
    // Without a colour dictionary the text is black.
    m_label->setTextColor(colour.isObject() ? Json_Decoder::get_colorWithDic(colour).color : QColor(Qt::black));
    double size = st::number(m_attributes, QStringLiteral("textSize"));
    // Sizes below one point, such as 0 or 0.5, fall back to 8 points.
    if (size < 1)
        size = 8;
    m_label->setFont(Font::systemFont(size));
    const QString icon = st::text(m_attributes.value(QLatin1String("icon")));
    // With no icon name, or a name whose packaged image fails to load, the icon gets an empty
    // Image, so only the text shows.
    const QImage image = icon.isEmpty() ? QImage() : UIImageExtend::imageFromContentWithFileName(icon);
    m_icon->setImage(image.isNull() ? Image() : Image(image, UIImageExtend::scaleForFileName(icon)));
}

void BVSupperScriptView::loadSupperScriptData(const QJsonObject &item)
{
    // superscript_ids is a comma-separated string matched element by element with no trimming;
    // e.g. "3,12" shows ids 3 and 12 but not 1, and a non-string or empty value hides the badge.
    const QJsonValue ids = item.value(QLatin1String("superscript_ids"));
    const QStringList shown = ids.isString() && !ids.toString().isEmpty()
        ? ids.toString().split(QLatin1Char(','))
        : QStringList();
    if (!shown.contains(m_ssId)) {
        resetToInitalPlace();
        return;
    }
    // The delegate hears of the show before the text is set, so the badge's rules are restored
    // even when the resulting text is empty.
    if (m_delegate)
        m_delegate->supperScriptViewDidFillConstraintsConstant(this);
    QString text = st::text(m_attributes.value(QLatin1String("text")));
    // Fixed text wins; otherwise the text comes from the item under the badge's key, then from
    // extendValues when the item holds no value there.
    if (text.isEmpty()) {
        const QString key = st::text(m_attributes.value(QLatin1String("key")));
        QJsonValue value = item.value(key);
        if (!platform::json::hasValue(value)) {
            const QJsonObject extend = item.value(QLatin1String("extendValues")).toObject();
            if (!extend.isEmpty())
                value = extend.value(key);
        }
        text = st::text(value);
    }
    // A badge without text of its own clears the label, so a reused cell never keeps an
    // earlier item's text.
    if (st::integer(m_attributes, QStringLiteral("textDirection")) == 2 && !text.isEmpty()) {
        QStringList characters;
        for (const QChar c : text)
            characters.append(QString(c));
        m_label->setText(characters.join(QLatin1Char('\n')));
        m_label->setNumberOfLines(0);
    } else {
        m_label->setText(text);
        m_label->setNumberOfLines(1);
    }
}

void BVSupperScriptView::resetToInitalPlace()
{
    // The text is cleared before the delegate collapses the badge, so a hidden badge holds nothing
    // from the previous item.
    m_label->setText(QString());
    if (m_delegate)
        m_delegate->supperScriptViewDidClearConstraintsConstant(this);
}

void BVSupperScriptView::layoutSubviews()
{
    View::layoutSubviews();
    // The label's wrap width follows the badge's current width, so after a rule change the label
    // measures against the new size.
    m_label->setPreferredMaxLayoutWidth(width());
}
