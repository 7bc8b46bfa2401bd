/*
 * Builds the frame shared by list cells and keeps it in step with each item. The constructor
 * creates the panel, title, separator and extension views and registers them under the names used
 * in visual-format strings. configureListUI reads the style once, and configureConstraintsAtOnce
 * then installs the member's panel, divider and vertical formats, then the member's inner layout,
 * and then finds the constraints that tie the title's edges to the panel. loadListUIData fills in
 * one item and moves those title edges inward for the badges that item shows. setHighlighted and
 * setSelected swap between the normal and touched panel looks read at configuration.
 */
#include "lists/ListCellFrame.h"

#include "core/config/Json_Decoder.h"
#include "core/config/UIImageExtend.h"
#include "lists/BVExtensionView.h"
#include "widgets/KWHighlightedLabel.h"
#include "lists/ListStyle.h"
#include "lists/NewsListModel.h"
#include "platform/views/Animation.h"
#include "platform/text/Font.h"
#include "platform/controls/ImageView.h"
#include "platform/layout/LayoutPriority.h"

#include <tuple>

using namespace ui;
namespace st = lists::style;

// Visual-format strings: bracketed names are keys of m_views and parenthesised names are keys of
// m_metrics. A "@750" or "@500" suffix gives that margin or gap a priority below required, so it
// yields when other constraints conflict.
const QString ListCellFrame::kPanelP1 = QStringLiteral("H:|-(marginLeft)-[_viewContentBackground]-(marginRight)-|");
const QString ListCellFrame::kPanelP2 = QStringLiteral("H:|-(left)-[_viewContentBackground]-(right)-|");
const QString ListCellFrame::kPanelP3 = QStringLiteral("H:|-(left)-[_viewContentBackground]-(right@750)-|");
const QString ListCellFrame::kDividerD1 = QStringLiteral("H:|-(dividerLeft)-[_viewSeparator]-(dividerRight)-|");
const QString ListCellFrame::kDividerD2 = QStringLiteral("H:|-(dividerLeft)-[_viewSeparator]-(dividerRight@750)-|");
const QString ListCellFrame::kVerticalV1 = QStringLiteral("V:|[_viewContentBackground][_viewSeparator(height)]|");
const QString ListCellFrame::kVerticalV2 =
    QStringLiteral("V:|[_viewContentBackground]-(0@750)-[_viewSeparator(height)]|");
const QString ListCellFrame::kVerticalV3 =
    QStringLiteral("V:|[_viewContentBackground]-(0@500)-[_viewSeparator(height)]|");

ListCellFrame::ListCellFrame(const Look &look, const QString &reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier), m_look(look)
{
    // There is no built-in selection drawing; the touched look is shown by swapping the panel's
    // image, pattern or colour in setHighlighted.
    setSelectionStyle(TableViewCellSelectionStyle::None);
    if (look.clearBackground)
        setBackgroundColor(Qt::transparent);
    m_panel = new ImageView();
    // Required-level priorities on the vertical axis keep the panel at its content height when
    // compressedHeight fits the content view.
    m_panel->setContentHuggingPriority(1000, LayoutAxis::Vertical);
    m_panel->setContentCompressionResistancePriority(1000, LayoutAxis::Vertical);
    m_panel->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentView()->addSubview(m_panel);
    m_title = new Label();
    m_title->setTextAlignment(TextAlignment::Left);
    m_title->setBackgroundColor(Qt::transparent);
    m_title->setLineSpacing(3);
    m_title->setContentHuggingPriority(1000, LayoutAxis::Vertical);
    m_title->setContentCompressionResistancePriority(1000, LayoutAxis::Vertical);
    m_title->setLineBreakMode(look.titleLineBreak);
    m_title->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The title sits inside the panel, so the constraints tying it to the panel are held by the
    // panel, which is where findTitleTie looks for them.
    m_panel->addSubview(m_title);
    m_separator = new KWHighlightedLabel();
    m_separator->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentView()->addSubview(m_separator);
    m_extension = new BVExtensionView();
    m_extension->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_panel->addSubview(m_extension);
    // The Look formats and the members' inner formats refer to these names; addPictureView adds
    // more to the map.
    m_views = { { QStringLiteral("_viewContentBackground"), m_panel },
                { QStringLiteral("_lblTitle"), m_title },
                { QStringLiteral("_viewSeparator"), m_separator },
                { QStringLiteral("_viewExtension"), m_extension } };
}

ListCellFrame::~ListCellFrame() = default;

void ListCellFrame::addPictureView(ImageView *picture, const QString &name)
{
    picture->setBackgroundColor(Qt::transparent);
    picture->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The picture is placed under the title, so a title that runs over a picture stays on top.
    m_panel->insertSubviewBelow(picture, m_title);
    m_views[name] = picture;
}

// Turns an itemNorBg or itemPreBg value into a look. Colour and pattern are always decoded. A
// "drawable" file name of two or more characters, with "isRepeat" not set, also gives a
// stretchable image whose caps leave a 6-by-6-point middle: a 20x16-point image gives v = 5 and h
// = 7, so 20 − 14 = 6 wide and 16 − 10 = 6 high. A file that fails to load leaves the image null.
ListCellFrame::PanelLook ListCellFrame::lookOf(const QJsonValue &dictionary)
{
    PanelLook look;
    const ColorPattern colour = Json_Decoder::get_colorWithDic(dictionary);
    look.colour = colour.color;
    look.pattern = colour.pattern;
    const QJsonObject object = dictionary.toObject();
    const QJsonValue drawable = object.value(QLatin1String("drawable"));
    if (!st::flag(object, QStringLiteral("isRepeat")) && drawable.isString() && drawable.toString().size() > 1) {
        const QString name = drawable.toString();
        const QImage image = UIImageExtend::imageFromContentWithFileName(name);
        if (!image.isNull()) {
            const Image plain(image, UIImageExtend::scaleForFileName(name));
            const QSizeF size = plain.size();
            const double v = size.height() / 2 - 3;
            const double h = size.width() / 2 - 3;
            look.image = plain.resizableImage(EdgeInsets(v, h, v, h));
        }
    }
    return look;
}

void ListCellFrame::showLook(const PanelLook &look)
{
    // An image wins over pattern and colour. Otherwise the image is cleared first, so the pattern
    // shows, or the colour when there is no pattern.
    if (!look.image.isNull()) {
        m_panel->setImage(look.image);
        return;
    }
    m_panel->setImage(Image());
    if (!look.pattern.isNull())
        m_panel->setBackgroundPattern(Image(look.pattern));
    else {
        m_panel->clearBackgroundPattern();
        m_panel->setBackgroundColor(look.colour);
    }
}

void ListCellFrame::configureListUI(const ListStyle &style)
{
    // Configuration happens only once: any later call, with any style, is ignored, so a reused
    // cell keeps the style it was first given.
    if (m_dictConfigure)
        return;
    m_dictConfigure = style.dictionary;
    m_style = style;
    m_normal = lookOf(style.itemNorBg);
    m_touched = lookOf(style.itemPreBg);
    m_title->setTextColor(style.title.colour);
    m_titleSize = style.title.textSize;
    // The default font is kept when the size is 0 or less.
    if (m_titleSize > 0)
        m_title->setFont(Font::systemFont(m_titleSize));
    // A negative line count is clamped to 0.
    m_title->setNumberOfLines(qMax(0, int(style.title.lineNum)));
    m_extension->configureUI(style.extendLayout);
    configureConstraintsAtOnce();
    // Badge hosts are passed in this order: the member's first badge view (or a placeholder when
    // it is null), the panel, then the content view. keepTitleClearOfBadges reads the panel as
    // host 2 and the content view as host 3.
    m_ssManager.loadSupperScriptWithViews({ firstBadgeView(), m_panel, contentView() }, style.corners);
}

double ListCellFrame::metric(const QString &name) const
{
    const auto found = m_metrics.find(name);
    // A metric that was never set reads as 0.
    return found == m_metrics.end() ? 0 : found->second;
}

void ListCellFrame::installInPanel(const QString &format)
{
    VisualFormat::install(m_panel, format, m_metrics, m_views);
}

void ListCellFrame::configureConstraintsAtOnce()
{
    // Runs once per cell, after configureListUI has stored m_style, which the next line
    // dereferences.
    if (m_didSetupConstraints)
        return;
    const ListStyle &style = *m_style;
    const double marginLeft = style.itemMarginLeft;
    const double marginRight = style.itemMarginRight;
    // "left" and "right" repeat the item margins so formats may use either name. "height" is the
    // divider's height, which the vertical formats use.
    m_metrics = {
        { QStringLiteral("marginLeft"), marginLeft },
        { QStringLiteral("marginRight"), marginRight },
        { QStringLiteral("left"), marginLeft },
        { QStringLiteral("right"), marginRight },
        { QStringLiteral("dividerLeft"), style.divider.marginLeft },
        { QStringLiteral("dividerRight"), style.divider.marginRight },
        { QStringLiteral("height"), style.divider.height },
        { QStringLiteral("paddingTop"), style.itemPaddingTop },
        { QStringLiteral("paddingLeft"), style.itemPaddingLeft },
        { QStringLiteral("paddingBottom"), style.itemPaddingBottom },
        { QStringLiteral("paddingRight"), style.itemPaddingRight },
    };
    // The panel format goes in first, then the divider and vertical formats. All three go on the
    // content view, because they tie the panel and the separator to its edges.
    VisualFormat::install(contentView(), m_look.panelFormat, m_metrics, m_views);
    m_separator->setPersistentBackgroundColor(style.divider.colour);
    VisualFormat::install(contentView(), m_look.dividerFormat, m_metrics, m_views);
    VisualFormat::install(contentView(), m_look.verticalFormat, m_metrics, m_views);

    const bool withTitle = hasTitle();
    // A style without a title takes the title out of the panel before the inner layout is
    // installed. installInnerLayout(false) must therefore leave _lblTitle out of its formats, and
    // no title ties are looked for later.
    if (!withTitle)
        m_title->removeFromSuperview();
    // Widths come from the screen width, not the table's width. With a 375-point screen, margins
    // of 10 and 10 and paddings of 12 and 12, inner is 331; a member reserving 100 for its picture
    // gets a title at most 231 wide.
    const double inner = st::screenWidth() - marginLeft - marginRight - metric(QStringLiteral("paddingLeft"))
        - metric(QStringLiteral("paddingRight"));
    m_titleMaxWidth = inner - titleReserve();
    m_extension->setMaxWidth(inner - extensionReserve());
    installInnerLayout(withTitle);
    m_extension->configureConstraintsAtOnce();
    if (withTitle) {
        m_title->setPreferredMaxLayoutWidth(m_titleMaxWidth);
        // The ties are looked for only after installInnerLayout, since they are the member's own
        // constraints.
        m_titleTop = findTitleTie(LayoutAttribute::Top);
        m_titleLeft = findTitleTie(LayoutAttribute::Left);
        m_titleRight = findTitleTie(LayoutAttribute::Right);
    }
    m_didSetupConstraints = true;
}

double ListCellFrame::TitleTie::distance() const
{
    // Returns the inward distance from the panel edge, or 0 when no tie was found.
    return constraint ? sign * constraint->constant() : 0;
}

void ListCellFrame::TitleTie::setDistance(double distance) const
{
    // Writes the constant only when it differs, keeping the sign the constraint was found with.
    if (constraint && constraint->constant() != sign * distance)
        constraint->setConstant(sign * distance);
}

ListCellFrame::TitleTie ListCellFrame::findTitleTie(LayoutAttribute edge) const
{
    // Left also matches Leading and Right also matches Trailing; both items of the constraint must
    // match.
    auto sameEdge = [edge](LayoutAttribute attribute) {
        if (edge == LayoutAttribute::Left)
            return attribute == LayoutAttribute::Left || attribute == LayoutAttribute::Leading;
        if (edge == LayoutAttribute::Right)
            return attribute == LayoutAttribute::Right || attribute == LayoutAttribute::Trailing;
        return attribute == edge;
    };
    // The first equal, unscaled constraint between title and panel on this edge is taken. If there
    // is none, the tie stays empty and its distance reads 0.
    for (const LayoutConstraintPtr &constraint : m_panel->constraints()) {
        if (constraint->relation() != LayoutRelation::Equal || constraint->multiplier() != 1
            || !sameEdge(constraint->firstAttribute()) || !sameEdge(constraint->secondAttribute()))
            continue;
        const bool titleFirst = constraint->firstItem() == m_title && constraint->secondItem() == m_panel;
        const bool panelFirst = constraint->firstItem() == m_panel && constraint->secondItem() == m_title;
        if (!titleFirst && !panelFirst)
            continue;
        // title.left = panel.left + d; panel.right = title.right + d (and the same turned round).
        const double inward = edge == LayoutAttribute::Right ? -1 : 1;
        TitleTie tie;
        tie.constraint = constraint;
        // Example: title.right = panel.right − 12 has constant −12 with the title first, so the
        // sign is −1 and the distance 12. panel.right = title.right + 12 gives sign 1 and the same
        // distance of 12.
        tie.sign = titleFirst ? inward : -inward;
        tie.baseDistance = tie.distance();
        return tie;
    }
    return {};
}

void ListCellFrame::keepTitleClearOfBadges()
{
    // Each item starts from zero clearance and each side from its base distance, so an item
    // without badges undoes the widening of a previous item.
    m_titleClearance = 0;
    if (!m_style || !m_title->superview())
        return;
    const double marginLeft = m_style->itemMarginLeft;
    const double marginRight = m_style->itemMarginRight;
    const double panelWidth = st::screenWidth() - marginLeft - marginRight;
    // With no top tie, titleTop is −1 and both sides keep their base distance.
    const double titleTop = m_titleTop.constraint ? m_titleTop.distance() : -1;
    // The room a top corner's badges take from the panel's edge on that side: the panel's own
    // badges (host 2) and those of the content view (host 3), whose edge lies the item margin out.
    auto reach = [&](int position, double margin) {
        double taken = 0;
        const BVSupperScriptManager::CornerExtent own = m_ssManager.cornerExtent(2, position, panelWidth);
        if (own.reach > 0 && own.bottom > titleTop)
            taken = own.reach;
        const BVSupperScriptManager::CornerExtent outer = m_ssManager.cornerExtent(3, position, st::screenWidth());
        // Example: with a right margin of 10, a content-view badge reaching 40 and ending below
        // the title's top takes 30 from the panel. The right distance then becomes the larger of
        // its base and 30 plus the standard spacing.
        if (outer.reach > margin && outer.bottom > titleTop)
            taken = std::max(taken, outer.reach - margin);
        return taken;
    };
    // Position 1 is the top-left corner, paired with the left margin; position 2 is the top-right
    // corner, paired with the right margin.
    for (const auto &[tie, position, margin] : { std::tuple(&m_titleLeft, 1, marginLeft), std::tuple(&m_titleRight, 2, marginRight) }) {
        if (!tie->constraint)
            continue;
        double distance = tie->baseDistance;
        if (titleTop >= 0) {
            if (const double taken = reach(position, margin); taken > 0)
                distance = std::max(distance, taken + VisualFormat::StandardSpacing);
        }
        tie->setDistance(distance);
        // The clearance adds up the widening on both sides, and the title's preferred width is
        // narrowed by that total.
        m_titleClearance += distance - tie->baseDistance;
    }
    m_title->setPreferredMaxLayoutWidth(m_titleMaxWidth - m_titleClearance);
}

void ListCellFrame::loadListUIData(const NewsListModel *item)
{
    // A null item leaves the previous item's content in place.
    if (!item)
        return;
    m_title->setText(item->titleStr);
    m_extension->loadData(item->extenDic);
    // Badge data is loaded before the clearance is worked out, because the clearance depends on
    // which badges this item shows. An item without data loads an empty object.
    m_ssManager.loadSupperScriptData(item->dataDict.value_or(QJsonObject()));
    keepTitleClearOfBadges();
}

void ListCellFrame::fillPicture(ImageView *picture, const Image &image, bool animated)
{
    if (!picture)
        return;
    // A hidden picture is cleared so it does not keep the previous row's image.
    if (picture->isHidden()) {
        picture->setImage(Image());
        return;
    }
    fadeInPicture(picture, image, animated);
}

void ListCellFrame::fadeInPicture(ImageView *picture, const Image &image, bool animated)
{
    picture->setImage(image);
    if (animated) {
        // The picture starts fully transparent, so the 0.5-second animation fades it to opaque.
        picture->setAlpha(0);
        animate(0.5, [picture] { picture->setAlpha(1); });
    } else {
        picture->setAlpha(1);
    }
}

void ListCellFrame::fillImage(const Image &image, bool animated)
{
    fillPicture(imgvIndexPic(), image, animated);
}

void ListCellFrame::setSelected(bool selected, bool animated)
{
    TableViewCell::setSelected(selected, animated);
    // Only deselection restores the normal look; highlighting drives the touched look. Nothing
    // changes before configuration.
    if (!selected && m_dictConfigure)
        showLook(m_normal);
}

void ListCellFrame::setHighlighted(bool highlighted, bool animated)
{
    TableViewCell::setHighlighted(highlighted, animated);
    if (m_dictConfigure)
        showLook(highlighted ? m_touched : m_normal);
}

void ListCellFrame::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // The preferred width is set again after the base layout, less the current item's badge
    // clearance. The content view is then laid out at once.
    if (m_title->superview())
        m_title->setPreferredMaxLayoutWidth(m_titleMaxWidth - m_titleClearance);
    contentView()->setNeedsLayout();
    contentView()->layoutIfNeeded();
}

double ListCellFrame::compressedHeight(double width)
{
    // Width is held at required priority and height at fitting level with a target of 0, so the
    // result is the smallest height the constraints allow.
    return contentView()
        ->systemLayoutSizeFittingSize(QSizeF(width, 0), LayoutPriority::Required, LayoutPriority::FittingSizeLevel)
        .height();
}
