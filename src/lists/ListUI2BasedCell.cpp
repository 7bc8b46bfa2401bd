/*
 * Builds the style 2 list cell: a clipped aspect-fill picture and a hidden title bar image, both
 * added as picture views under the names the panel's layout formats use. installInnerLayout sizes
 * the picture from the title width and the style's width-to-height ratio, then picks one of four
 * vertical arrangements. The title-over-picture arrangement moves the title and the bar into the
 * picture view itself.
 */
#include "lists/ListUI2BasedCell.h"

#include "core/config/UIImageExtend.h"
#include "lists/BVExtensionView.h"
#include "platform/controls/ImageView.h"
#include "platform/layout/LayoutAnchor.h"

using namespace ui;

namespace {
// Every style 2 cell shares this look: a clear background, a title truncated at its tail, and the
// frame's P3 panel, D2 divider and V2 vertical formats.
ListCellFrame::Look style2Look()
{
    return { .clearBackground = true,
             .titleLineBreak = LineBreakMode::TruncatingTail,
             .panelFormat = ListCellFrame::kPanelP3,
             .dividerFormat = ListCellFrame::kDividerD2,
             .verticalFormat = ListCellFrame::kVerticalV2 };
}
} // namespace

ListUI2BasedCell::ListUI2BasedCell(const QString &reuseIdentifier) : ListCellFrame(style2Look(), reuseIdentifier)
{
    m_picture = new ImageView();
    m_picture->setContentMode(ContentMode::ScaleAspectFill);
    m_picture->setClipsToBounds(true);
    addPictureView(m_picture, QStringLiteral("_imgvIndexPic"));
    // The bar image is read from content once per cell, with its scale taken from the file name;
    // if no image loads, the bar is still added but stays empty.
    m_titleBar = new ImageView();
    const QString bar = QStringLiteral("picflow_title_bg.png");
    const QImage image = UIImageExtend::imageFromContentWithFileName(bar);
    if (!image.isNull())
        m_titleBar->setImage(Image(image, UIImageExtend::scaleForFileName(bar)));
    m_titleBar->setHidden(true);
    addPictureView(m_titleBar, QStringLiteral("_imgvTitleBg"));
}

void ListUI2BasedCell::installInnerLayout(bool withTitle)
{
    // The picture height is the width times whScale: a width of 300 and a whScale of 0.6 give a
    // 300x180 picture size.
    const double width = m_titleMaxWidth;
    const double ratio = style()->indexPic.whScale;
    m_sizeIndexPic = QSizeF(width, width * ratio);
    const int arrangement = int(style()->arrangement);
    Label *title = lblTitle();
    if (!withTitle) {
        // With no title, the bar is taken out of the view tree, so none of the constraints below
        // refer to it.
        m_titleBar->removeFromSuperview();
        installInPanel(QStringLiteral("V:|-(paddingTop)-[_imgvIndexPic]-4-[_viewExtension]-(paddingBottom)-|"));
    } else if (arrangement == 2) {
        m_titleBar->setHidden(false);
        m_picture->addSubview(m_titleBar);
        m_picture->addSubview(title);
        LayoutConstraint::activate({ m_picture->bottomAnchor().constraintEqualTo(title->bottomAnchor(), 4) });
        installInPanel(QStringLiteral("V:|-(paddingTop)-[_imgvIndexPic]-4-[_viewExtension]-(paddingBottom)-|"));
    } else if (arrangement == 1) {
        installInPanel(
            QStringLiteral("V:|-(paddingTop)-[_lblTitle]-[_imgvIndexPic]-4-[_viewExtension]-(paddingBottom)-|"));
    } else {
        installInPanel(
            QStringLiteral("V:|-(paddingTop)-[_imgvIndexPic]-[_lblTitle]-4-[_viewExtension]-(paddingBottom)-|"));
    }
    // The fixed width is written with 16 significant digits, so the format carries the computed
    // width unrounded.
    installInPanel(QStringLiteral("H:|-(paddingLeft)-[_imgvIndexPic(%1)]-(paddingRight)-|")
                       .arg(QString::number(width, 'g', 16)));
    // The ratio constraint keeps the height at width times ratio whatever width layout settles on,
    // and the extension row spans the picture's edges.
    std::vector<LayoutConstraintPtr> all {
        m_picture->heightAnchor().constraintEqualTo(m_picture->widthAnchor(), ratio, 0),
        viewExtension()->leftAnchor().constraintEqualTo(m_picture->leftAnchor()),
        viewExtension()->rightAnchor().constraintEqualTo(m_picture->rightAnchor()),
    };
    // The title spans the picture's width and the bar runs from the title's top to the picture's
    // bottom, so in arrangement 2 the bar sits behind the title; in the other arrangements the bar
    // stays hidden.
    if (withTitle) {
        all.push_back(title->leftAnchor().constraintEqualTo(m_picture->leftAnchor()));
        all.push_back(title->rightAnchor().constraintEqualTo(m_picture->rightAnchor()));
        all.push_back(m_titleBar->leftAnchor().constraintEqualTo(title->leftAnchor()));
        all.push_back(m_titleBar->rightAnchor().constraintEqualTo(title->rightAnchor()));
        all.push_back(m_titleBar->topAnchor().constraintEqualTo(title->topAnchor()));
        all.push_back(m_titleBar->bottomAnchor().constraintEqualTo(m_picture->bottomAnchor()));
    }
    LayoutConstraint::activate(all);
}
