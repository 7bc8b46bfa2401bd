/*
 * Implements the style 7 cell variants on top of ListCellFrame. All of them share one look that
 * differs only in its vertical format, and each variant's constructor creates its picture views
 * while its installInnerLayout writes the panel's layout formats. Variant 1 shows title and
 * extension only, 3 puts a fixed 80x60 picture beside the text, 5 puts three equal pictures in a
 * row under the text, and 6 puts a full-width picture half as tall as it is wide. Variants 5 and 6
 * set m_sizeIndexPic from m_titleMaxWidth inside installInnerLayout, so their size is right only
 * once the layout is installed.
 */
#include "lists/ListUI7BasedCell.h"

#include "lists/BVExtensionView.h"
#include "platform/controls/ImageView.h"
#include "platform/layout/LayoutAnchor.h"
#include "platform/views/Animation.h"

using namespace ui;

namespace {
// Every style 7 cell wraps its title by words and uses panel P1 and divider D1; only the vertical
// format is chosen by the variant.
ListCellFrame::Look style7Look(const QString &verticalFormat)
{
    ListCellFrame::Look look;
    look.titleLineBreak = LineBreakMode::WordWrapping;
    look.panelFormat = ListCellFrame::kPanelP1;
    look.dividerFormat = ListCellFrame::kDividerD1;
    look.verticalFormat = verticalFormat;
    return look;
}

ImageView *makePicture(ContentMode mode)
{
    auto *picture = new ImageView();
    picture->setContentMode(mode);
    return picture;
}

// Uses 16 significant digits, so a width such as 101.333… enters a layout format as computed
// instead of being rounded to the default six digits.
QString number(double value)
{
    return QString::number(value, 'g', 16);
}
} // namespace

ListUI7BasedCell::ListUI7BasedCell(const QString &verticalFormat, const QString &reuseIdentifier)
    : ListCellFrame(style7Look(verticalFormat), reuseIdentifier)
{
}

ListUI7BasedCell1::ListUI7BasedCell1(const QString &reuseIdentifier)
    : ListUI7BasedCell(kVerticalV1, reuseIdentifier)
{
}

void ListUI7BasedCell1::installInnerLayout(bool withTitle)
{
    if (withTitle) {
        installInPanel(QStringLiteral("H:|-(paddingLeft)-[_lblTitle]-(paddingRight)-|"));
        installInPanel(QStringLiteral("H:|-(paddingLeft)-[_viewExtension]-(paddingRight)-|"));
        installInPanel(QStringLiteral("V:|-(paddingTop)-[_lblTitle]-4-[_viewExtension]-(paddingBottom)-|"));
    } else {
        installInPanel(QStringLiteral("H:|-(paddingLeft)-[_viewExtension]-(paddingRight)-|"));
        installInPanel(QStringLiteral("V:|-(paddingTop)-[_viewExtension]-(paddingBottom)-|"));
    }
}

ListUI7BasedCell3::ListUI7BasedCell3(const QString &reuseIdentifier)
    : ListUI7BasedCell(kVerticalV1, reuseIdentifier)
{
    m_picture = makePicture(ContentMode::ScaleAspectFit);
    addPictureView(m_picture, QStringLiteral("_imgvIndexPic"));
    // This fixed size matches the 80 and 60 written into the formats below; the numbers must
    // change together.
    m_sizeIndexPic = QSizeF(80, 60);
}

void ListUI7BasedCell3::installInnerLayout(bool withTitle)
{
    if (withTitle) {
        installInPanel(QStringLiteral("H:|-(paddingLeft)-[_imgvIndexPic]-[_lblTitle]-(paddingRight)-|"));
        installInPanel(QStringLiteral("H:|-(paddingLeft)-[_imgvIndexPic(80)]-[_viewExtension]-(paddingRight)-|"));
        // The text ends at least paddingBottom above the bottom, and the picture's bottom gap is a
        // priority-750 inequality. A taller title stack can therefore push the bottom down while
        // the picture keeps its 60 height.
        installInPanel(QStringLiteral("V:|-(paddingTop)-[_lblTitle]-4-[_viewExtension]-(>=paddingBottom)-|"));
        installInPanel(QStringLiteral("V:|-(paddingTop)-[_imgvIndexPic(60)]-(>=paddingBottom@750)-|"));
    } else {
        installInPanel(QStringLiteral("H:|-(paddingLeft)-[_imgvIndexPic(80)]-[_viewExtension]-(paddingRight)-|"));
        installInPanel(QStringLiteral("V:|-(paddingTop)-[_imgvIndexPic(60)]-(>=paddingBottom@750)-|"));
        // With no title, no vertical format places the extension, so its top is tied to the
        // picture's top.
        LayoutConstraint::activate({ viewExtension()->topAnchor().constraintEqualTo(m_picture->topAnchor()) });
    }
}

ListUI7BasedCell5::ListUI7BasedCell5(const QString &reuseIdentifier)
    : ListUI7BasedCell(kVerticalV3, reuseIdentifier)
{
    // These names let the layout formats refer to the three pictures, which are added straight to
    // the content background and to m_views instead of through addPictureView.
    const QString names[3] = { QStringLiteral("_imgvLeading"), QStringLiteral("_imgvCenter"),
                               QStringLiteral("_imgvTrailing") };
    for (int i = 0; i < 3; ++i) {
        m_pictures[i] = makePicture(ContentMode::ScaleAspectFit);
        m_pictures[i]->setBackgroundColor(Qt::transparent);
        m_pictures[i]->setTranslatesAutoresizingMaskIntoConstraints(false);
        viewContentBackground()->addSubview(m_pictures[i]);
        m_views[names[i]] = m_pictures[i];
    }
}

void ListUI7BasedCell5::installInnerLayout(bool withTitle)
{
    // The three pictures share the title width less two 8-point gaps: a width of 320 gives w = 304
    // / 3 ≈ 101.33 and h ≈ 63.84.
    const double w = (m_titleMaxWidth - 8 - 8) / 3;
    const double h = w * 0.63;
    m_sizeIndexPic = QSizeF(w, h);
    if (withTitle) {
        installInPanel(QStringLiteral("H:|-(paddingLeft)-[_lblTitle]-(paddingRight)-|"));
        installInPanel(
            QStringLiteral("V:|-(paddingTop)-[_lblTitle]-4-[_viewExtension]-[_imgvLeading]-(paddingBottom)-|"));
    } else {
        installInPanel(QStringLiteral("V:|-(paddingTop)-[_viewExtension]-[_imgvLeading]-(paddingBottom)-|"));
    }
    installInPanel(QStringLiteral("H:|-(paddingLeft)-[_viewExtension]-(paddingRight)-|"));
    // The leading width is only priority 750, so it can yield; the center and trailing pictures
    // stay equal to it.
    installInPanel(QStringLiteral("H:|-(paddingLeft)-[_imgvLeading(%1@750)]-[_imgvCenter(==_imgvLeading)]-"
                                  "[_imgvTrailing(==_imgvLeading)]-(paddingRight)-|")
                       .arg(number(w)));
    ImageView *leading = m_pictures[0];
    // The center and trailing pictures copy the leading picture's top, bottom and height, so all
    // three keep its 0.63 ratio.
    LayoutConstraint::activate({ leading->heightAnchor().constraintEqualTo(leading->widthAnchor(), 0.63, 0),
                                 m_pictures[1]->topAnchor().constraintEqualTo(leading->topAnchor()),
                                 m_pictures[1]->bottomAnchor().constraintEqualTo(leading->bottomAnchor()),
                                 m_pictures[1]->heightAnchor().constraintEqualTo(leading->heightAnchor()),
                                 m_pictures[2]->topAnchor().constraintEqualTo(leading->topAnchor()),
                                 m_pictures[2]->bottomAnchor().constraintEqualTo(leading->bottomAnchor()),
                                 m_pictures[2]->heightAnchor().constraintEqualTo(leading->heightAnchor()) });
}

void ListUI7BasedCell5::fillImage(const Image &image, bool animated, qint64 index)
{
    // Any index outside 0..2 is ignored, so the three-slot array is never overrun.
    if (index < 0 || index > 2)
        return;
    fadeInPicture(m_pictures[index], image, animated);
}

void ListUI7BasedCell5::clearPictures()
{
    for (ImageView *picture : m_pictures)
        picture->setImage(Image());
}

void ListUI7BasedCell5::loadListUIData(const NewsListModel *item)
{
    if (!item)
        return;
    clearPictures();
    ListUI7BasedCell::loadListUIData(item);
}

ListUI7BasedCell6::ListUI7BasedCell6(const QString &reuseIdentifier)
    : ListUI7BasedCell(kVerticalV2, reuseIdentifier)
{
    m_picture = makePicture(ContentMode::ScaleAspectFill);
    m_picture->setClipsToBounds(true);
    addPictureView(m_picture, QStringLiteral("_imgvIndexPic"));
}

void ListUI7BasedCell6::installInnerLayout(bool withTitle)
{
    const double width = m_titleMaxWidth;
    // The picture is half as tall as it is wide: a width of 320 gives 320x160. The width is
    // priority 750, while the 0.5 ratio is required.
    m_sizeIndexPic = QSizeF(width, width * 0.5);
    installInPanel(QStringLiteral("H:|-(paddingLeft)-[_imgvIndexPic(%1@750)]-(paddingRight)-|").arg(number(width)));
    LayoutConstraint::activate({ m_picture->heightAnchor().constraintEqualTo(m_picture->widthAnchor(), 0.5, 0) });
    installInPanel(QStringLiteral("H:|-(paddingLeft)-[_viewExtension]-(paddingRight)-|"));
    if (withTitle) {
        installInPanel(QStringLiteral("H:|-(paddingLeft)-[_lblTitle]-(paddingRight)-|"));
        installInPanel(
            QStringLiteral("V:|-(paddingTop)-[_imgvIndexPic]-[_lblTitle]-4-[_viewExtension]-(paddingBottom)-|"));
    } else {
        installInPanel(QStringLiteral("V:|-(paddingTop)-[_imgvIndexPic]-4-[_viewExtension]-(paddingBottom)-|"));
    }
}
