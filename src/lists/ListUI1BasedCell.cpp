/*
 * A style-1 list cell that places an index picture, the title and the extension view inside the
 * frame's content panel using layout constraints. The constructor adds the picture view to the
 * frame. The installInnerLayout override reads the style's picture size, its visibility and its
 * arrangement number, and builds the constraints for the chosen layout. The reserve overrides tell
 * the frame how much width the picture takes from the title and from the extension.
 */
#include "lists/ListUI1BasedCell.h"

#include "lists/BVExtensionView.h"
#include "platform/controls/ImageView.h"
#include "platform/layout/LayoutAnchor.h"

using namespace ui;

namespace {
// Horizontal space between the picture and the view beside it; it is also counted in the reserves.
constexpr double kPictureGap = 8;

ListCellFrame::Look style1Look()
{
    // Transparent background, titles cut at the tail, and the frame's P2 panel, D1 divider and V1
    // vertical formats.
    return { .clearBackground = true,
             .titleLineBreak = LineBreakMode::TruncatingTail,
             .panelFormat = ListCellFrame::kPanelP2,
             .dividerFormat = ListCellFrame::kDividerD1,
             .verticalFormat = ListCellFrame::kVerticalV1 };
}
} // namespace

ListUI1BasedCell::ListUI1BasedCell(const QString &reuseIdentifier) : ListCellFrame(style1Look(), reuseIdentifier)
{
    m_picture = new ImageView();
    m_picture->setContentMode(ContentMode::ScaleAspectFit);
    addPictureView(m_picture, QStringLiteral("_imgvIndexPic"));
}

double ListUI1BasedCell::pictureReserve() const
{
    const ListStyle::IndexPic &picture = style()->indexPic;
    // A hidden picture reserves no width. Example: a visible picture of width 80 reserves 88.
    if (!picture.visible)
        return 0;
    return picture.width + kPictureGap;
}

double ListUI1BasedCell::titleReserve() const
{
    const int arrangement = int(style()->arrangement);
    // Arrangements 2 and 3 put the picture under the title, so the title keeps the full width; the
    // extension still shares its row with the picture.
    return arrangement == 2 || arrangement == 3 ? 0 : pictureReserve();
}

double ListUI1BasedCell::extensionReserve() const
{
    return pictureReserve();
}

void ListUI1BasedCell::installInnerLayout(bool withTitle)
{
    const ListStyle::IndexPic &pictureStyle = style()->indexPic;
    const bool visible = pictureStyle.visible;
    const double pictureHeight = pictureStyle.height;
    // A hidden picture keeps its height but gets zero width and no gap, so its neighbour starts
    // right at the padding. m_sizeIndexPic still records the style's width.
    const double pictureWidth = visible ? pictureStyle.width : 0;
    const double gap = visible ? kPictureGap : 0;
    m_sizeIndexPic = QSizeF(pictureStyle.width, pictureHeight);
    m_picture->setHidden(!visible);
    m_arrangement = int(style()->arrangement);

    const double pT = metric(QStringLiteral("paddingTop"));
    const double pL = metric(QStringLiteral("paddingLeft"));
    const double pB = metric(QStringLiteral("paddingBottom"));
    const double pR = metric(QStringLiteral("paddingRight"));
    View *panel = viewContentBackground();
    View *picture = m_picture;
    View *title = lblTitle();
    View *extension = viewExtension();
    std::vector<LayoutConstraintPtr> all;
    // Constraints are gathered here and activated together at the end. Each is required (1000)
    // unless a lower priority is passed for one that may give way.
    auto add = [&all](const LayoutConstraintPtr &constraint, double priority = 1000) {
        constraint->setPriority(priority);
        all.push_back(constraint);
    };
    // Picture: its height, at its top, and at least pB above the panel's bottom.
    add(picture->widthAnchor().constraintEqualToConstant(pictureWidth));
    add(picture->heightAnchor().constraintEqualToConstant(pictureHeight));
    // At 750, this margin under the picture gives way to the required constraints when they cannot
    // all hold.
    add(panel->bottomAnchor().constraintGreaterThanOrEqualTo(picture->bottomAnchor(), pB), 750);

    // With a title, arrangements 2 and 3 stretch the title across the top of the panel. The
    // picture and the extension form a row 8 points below it: picture on the left for 2, on the
    // right for 3.
    if (withTitle && (m_arrangement == 2 || m_arrangement == 3)) {
        add(title->leftAnchor().constraintEqualTo(panel->leftAnchor(), pL));
        add(panel->rightAnchor().constraintEqualTo(title->rightAnchor(), pR));
        add(title->topAnchor().constraintEqualTo(panel->topAnchor(), pT));
        add(picture->topAnchor().constraintEqualTo(title->bottomAnchor(), 8));
        add(extension->topAnchor().constraintEqualTo(picture->topAnchor()));
        if (m_arrangement == 2) {
            add(picture->leftAnchor().constraintEqualTo(panel->leftAnchor(), pL));
            add(extension->leftAnchor().constraintEqualTo(picture->rightAnchor(), gap));
            add(panel->rightAnchor().constraintEqualTo(extension->rightAnchor(), pR));
        } else {
            add(extension->leftAnchor().constraintEqualTo(panel->leftAnchor(), pL));
            add(picture->leftAnchor().constraintEqualTo(extension->rightAnchor(), gap));
            add(panel->rightAnchor().constraintEqualTo(picture->rightAnchor(), pR));
        }
    } else if (withTitle) {
        // Title beside the picture: arrangement 1 puts the picture on the right, and any other
        // number puts it on the left. The extension sits under the title with the same width.
        if (m_arrangement == 1) {
            add(title->leftAnchor().constraintEqualTo(panel->leftAnchor(), pL));
            add(picture->leftAnchor().constraintEqualTo(title->rightAnchor(), gap));
            add(panel->rightAnchor().constraintEqualTo(picture->rightAnchor(), pR));
        } else {
            add(picture->leftAnchor().constraintEqualTo(panel->leftAnchor(), pL));
            add(title->leftAnchor().constraintEqualTo(picture->rightAnchor(), gap));
            add(panel->rightAnchor().constraintEqualTo(title->rightAnchor(), pR));
        }
        add(picture->topAnchor().constraintEqualTo(panel->topAnchor(), pT));
        add(title->topAnchor().constraintEqualTo(panel->topAnchor(), pT));
        add(extension->leftAnchor().constraintEqualTo(title->leftAnchor()));
        add(extension->rightAnchor().constraintEqualTo(title->rightAnchor()));
        // At 250, this 4-point gap under the title is the first constraint to give way.
        add(extension->topAnchor().constraintEqualTo(title->bottomAnchor(), 4), 250);
    } else {
        // Without a title, the extension takes the title's place beside the picture: arrangements
        // 1 and 3 put the picture on the right, and the others put it on the left.
        if (m_arrangement == 1 || m_arrangement == 3) {
            add(extension->leftAnchor().constraintEqualTo(panel->leftAnchor(), pL));
            add(picture->leftAnchor().constraintEqualTo(extension->rightAnchor(), gap));
            add(panel->rightAnchor().constraintEqualTo(picture->rightAnchor(), pR));
        } else {
            add(picture->leftAnchor().constraintEqualTo(panel->leftAnchor(), pL));
            add(extension->leftAnchor().constraintEqualTo(picture->rightAnchor(), gap));
            add(panel->rightAnchor().constraintEqualTo(extension->rightAnchor(), pR));
        }
        add(picture->topAnchor().constraintEqualTo(panel->topAnchor(), pT));
        add(extension->topAnchor().constraintEqualTo(picture->topAnchor()));
    }
    // A height from the rows ("showType" 2) may end above the bottom padding; otherwise the
    // extension fills down to it.
    if (viewExtension()->showType() == 2)
        add(panel->bottomAnchor().constraintGreaterThanOrEqualTo(extension->bottomAnchor(), pB));
    else
        add(panel->bottomAnchor().constraintEqualTo(extension->bottomAnchor(), pB));
    // All constraints for this layout are activated in a single call.
    LayoutConstraint::activate(all);
}
