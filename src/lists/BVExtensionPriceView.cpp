/*
 * Builds a price from three one-line labels laid side by side, styled once from a cell dictionary
 * and filled from an item's comma-separated value. configureUI reads the key and colours, stores
 * the dictionary without its text fields and then sets up constraints. loadData later writes the
 * parts and reopens the gaps that an empty load closed. The four gap constraints in m_gaps are the
 * shared state: loadData only changes their constants, so it expects configureUI to have created
 * them.
 */
#include "lists/BVExtensionPriceView.h"

#include "core/config/Json_Decoder.h"
#include "lists/ListStyle.h"
#include "platform/controls/Label.h"
#include "platform/layout/LayoutAnchor.h"
#include "platform/text/Font.h"

namespace {

const QColor kUnitText { 0xa3, 0xa3, 0xa3 };

} // namespace

using namespace ui;

namespace {
constexpr double kGap = 2;
}

BVExtensionPriceView::BVExtensionPriceView(unsigned style) : m_style(style)
{
    // The three labels are made in the order current, former, discount, which the fixed indexes in
    // configureUI and loadData rely on.
    for (int i = 0; i < 3; ++i) {
        auto *label = new Label();
        label->setBackgroundColor(Qt::transparent);
        label->setLineBreakMode(LineBreakMode::WordWrapping);
        label->setTextAlignment(TextAlignment::Center);
        label->setNumberOfLines(1);
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(label);
        m_labels.append(label);
    }
}

void BVExtensionPriceView::configureUI(const QJsonObject &cellDictionary)
{
    // A stored dictionary marks the view as configured, so later calls keep the first style.
    if (m_dictConfigure)
        return;
    QJsonObject copy = cellDictionary;
    const ExtensionFieldStyle field = ExtensionFieldStyle::fromDictionary(cellDictionary);
    m_key = field.key;
    // The current price and the badge background share the dictionary's text colour; the former
    // price and the badge text use fixed colours and sizes.
    const QColor colour = Json_Decoder::get_colorWithDic(field.textColor).color;
    const double size = field.textSize;
    m_labels[0]->setTextColor(colour);
    m_labels[0]->setFont(Font::systemFont(size));
    m_labels[1]->setTextColor(kUnitText);
    m_labels[1]->setFont(Font::systemFont(12));
    m_labels[2]->setTextColor(Qt::white);
    m_labels[2]->setBackgroundColor(colour);
    m_labels[2]->setFont(Font::systemFont(9));
    m_labels[2]->setCornerRadius(2);
    m_labels[2]->setClipsToBounds(true);
    // The stored copy drops the two style fields already applied to the labels.
    copy.remove(QLatin1String("textColor"));
    copy.remove(QLatin1String("textSize"));
    m_dictConfigure = copy;
    configureConstraintsAtOnce();
}

void BVExtensionPriceView::configureConstraintsAtOnce()
{
    if (m_didSetupConstraints)
        return;
    std::vector<LayoutConstraintPtr> all;
    for (Label *label : m_labels) {
        // Each label may sit anywhere vertically inside the view but is centred on it, so the view
        // is at least as tall as its tallest label.
        all.push_back(label->topAnchor().constraintGreaterThanOrEqualTo(topAnchor()));
        all.push_back(bottomAnchor().constraintGreaterThanOrEqualTo(label->bottomAnchor()));
        all.push_back(label->centerYAnchor().constraintEqualTo(centerYAnchor()));
    }
    // The chain of left edge, three labels and right edge fixes the width as the label widths plus
    // the four gap constants; with every gap at kGap that is the widths plus 8.
    m_gaps.push_back(m_labels[0]->leftAnchor().constraintEqualTo(leftAnchor(), kGap));
    m_gaps.push_back(m_labels[1]->leftAnchor().constraintEqualTo(m_labels[0]->rightAnchor(), kGap));
    m_gaps.push_back(m_labels[2]->leftAnchor().constraintEqualTo(m_labels[1]->rightAnchor(), kGap));
    m_gaps.push_back(rightAnchor().constraintEqualTo(m_labels[2]->rightAnchor(), kGap));
    all.insert(all.end(), m_gaps.begin(), m_gaps.end());
    LayoutConstraint::activate(all);
    m_didSetupConstraints = true;
}

void BVExtensionPriceView::loadData(const QJsonValue &values)
{
    // Emptying clears every label and sets every gap to 0, so the gaps add nothing to the width.
    if (!values.isObject()) {
        for (Label *label : m_labels)
            label->setText(QString());
        for (const auto &gap : m_gaps)
            gap->setConstant(0);
        return;
    }
    const QString value = lists::style::text(values.toObject().value(m_key));
    // An empty value leaves the previous texts and gaps as they were.
    if (value.isEmpty())
        return;
    // Example: "99,129,7.5" gives the current 99, the former 129 struck through and a "7.5" badge
    // with the suffix appended. "99" alone fills only the first label and opens only the first
    // gap. split always yields at least one part, so parts[0] exists.
    const QStringList parts = value.split(QLatin1Char(','));
    const QString yen = QStringLiteral("\uFFE5%1");
    // An empty first part, as in ",129", leaves the current label blank while the first gap still
    // opens.
    m_labels[0]->setText(parts[0].isEmpty() ? QString() : yen.arg(parts[0]));
    if (!m_gaps.empty())
        m_gaps[0]->setConstant(kGap);
    if (parts.size() >= 2) {
        m_labels[1]->setText(parts[1].isEmpty() ? QString() : yen.arg(parts[1]));
        m_labels[1]->setStrikeThrough(true);
        m_gaps[1]->setConstant(kGap);
    }
    if (parts.size() >= 3) {
        QString discount = parts[2];
        const QString zhe = QStringLiteral("折");
        // The suffix is added only when missing, so a value that already carries it is not
        // doubled.
        if (!discount.isEmpty() && !discount.contains(zhe))
            discount += zhe;
        // The spaces pad the text inside the badge's rounded background.
        m_labels[2]->setText(discount.isEmpty() ? QString() : QStringLiteral(" %1 ").arg(discount));
        // The third part opens both the gap before the badge and the trailing gap after it.
        m_gaps[2]->setConstant(kGap);
        m_gaps[3]->setConstant(kGap);
    }
}
