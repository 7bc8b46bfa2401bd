/*
 * Turns an image picker into a picker of several photos. As the picker's delegate, it appends each
 * tapped photo to m_pics until the maximum is reached. As its navigation delegate, it builds a
 * panel on every album screen shown, holding a count label, a done button and a horizontal strip
 * that draws m_pics through the data source methods. Tapping a thumbnail removes its photo by the
 * index kept in the button's tag, and every add or removal goes through updateTableView to refresh
 * the label and strip. Going back to the album list clears the picks, and done hands them to the
 * delegate before dismissing the picker through the stored picker pointer.
 */
#include "community/compose/MHImagePickerMutilSelector.h"

#include "community/common/CommunityCellKit.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Guard.h"
#include "platform/text/Font.h"
#include "platform/views/SystemColors.h"

#include <cmath>

namespace {

const QColor kAlbumBackground { 0xBB, 0xBB, 0xBB };
// Each strip cell is kThumbnailPitch (100) points wide, so an 80-point thumbnail leaves 20 points
// between neighbours.
constexpr double kThumbnailSide = 80;
// The delete icon stands this far outside the thumbnail's top-right corner.
constexpr double kDeleteIconOverhang = 12;

// Uses the key window's screen, or the platform default when there is no key window.
QSizeF screenSize()
{
    if (ui::Window *window = ui::Window::keyWindow())
        return window->screenSize();
    return ui::Window::defaultScreenSize();
}

} // namespace

MHImagePickerMutilSelector *MHImagePickerMutilSelector::standardSelector()
{
    return new MHImagePickerMutilSelector;
}

MHImagePickerMutilSelector::MHImagePickerMutilSelector() = default;

MHImagePickerMutilSelector::~MHImagePickerMutilSelector() = default;

void MHImagePickerMutilSelector::loadView()
{
    // The root fills the screen, and buildPanel reads this size for the panel's width and vertical
    // position.
    auto *root = new ui::View(QRectF(QPointF(0, 0), screenSize()));
    root->setBackgroundColor(Qt::black);
    setView(root);
}

QString MHImagePickerMutilSelector::countText(qsizetype count, qint64 maximum)
{
    // The placeholders are filled in order: countText(3, 10) puts 3 in %1 and 10 in %2.
    return QStringLiteral("当前选中%1张(最多%2张)").arg(count).arg(maximum);
}

void MHImagePickerMutilSelector::willShowViewController(ui::NavigationController &navigationController,
                                                        ui::ViewController *controller, bool animated)
{
    Q_UNUSED(animated);
    // A stack of fewer than two controllers is the album list alone. Two or more means an album
    // screen is about to show, and each such showing gets a new panel.
    if (navigationController.viewControllers().size() < 2) {
        // Back on the album list: leaving an album drops its picks.
        m_pics.clear();
        return;
    }
    buildPanel(controller);
}

void MHImagePickerMutilSelector::buildPanel(ui::ViewController *albumScreen)
{
    if (!albumScreen)
        return;
    // Takes the selector's own view size, not the album screen's, so the layout depends on
    // loadView's screen-sized root.
    const QSizeF size = view()->size();
    const double width = size.width();
    const double height = size.height();
    ui::View *screenView = albumScreen->view();
    // The picker's album screen keeps its photo grid as its first subview.
    if (!screenView->subviews().isEmpty())
        screenView->subviews().first()->setFrame(QRectF(0, 0, width, height - kPanelHeight));
    screenView->setBackgroundColor(kAlbumBackground);

    // The panel covers the bottom 140 points. On a 667-high view it spans y 527 to 667, and the
    // grid above was shrunk to 527 so the two meet without overlap.
    auto *panel = new ui::View(QRectF(0, height - kPanelHeight, width, kPanelHeight));
    panel->setBackgroundColor(Qt::transparent);

    auto *label = new ui::Label(QRectF(10, 13, width - 20, 14));
    label->setBackgroundColor(Qt::transparent);
    label->setFont(ui::Font::systemFont(14));
    label->setTextColor(Qt::white);
    // Written with a count of 0 here; updateTableView writes the real count on the next add or
    // removal.
    label->setText(countText(0, m_maxSelectedImageNumber));
    panel->addSubview(label);

    auto *done = new ui::Button(QRectF(width - 4 - 60, 5, 60, 30));
    done->setTitle(QStringLiteral("完成"));
    done->setTitleColor(ui::systemColor::blue());
    done->setFont(ui::Font::systemFont(16));
    done->onTouchUpInside = platform::guard(this, [this] { doneHandler(); });
    panel->addSubview(done);

    // The strip lies where the side-turned table of the original lay: its length across the
    // panel, 100 points deep, centred 95 points down.
    auto *strip = new ui::HorizontalListView(QRectF(0, 95 - kThumbnailPitch / 2, width, kThumbnailPitch));
    strip->setBackgroundColor(Qt::transparent);
    strip->setShowsHorizontalScrollIndicator(false);
    strip->setPagingEnabled(true);
    // With the selector as data source, each reloadData asks numberOfColumnsInListView and
    // cellForColumnAtIndex about the current m_pics.
    strip->setDataSource(this);
    panel->addSubview(strip);

    screenView->addSubview(panel);
    // These guarded pointers are what updateTableView touches. Each new panel replaces them, so
    // only the latest album screen's label and strip get refreshed.
    m_selectedPan = panel;
    m_textlabel = label;
    m_tbv = strip;
    strip->reloadData();
}

bool MHImagePickerMutilSelector::didFinishPickingImage(ui::ImagePickerController &picker, const ui::Image &image,
                                                       const ui::ImagePickerMediaInfo &editingInfo)
{
    Q_UNUSED(picker);
    Q_UNUSED(editingInfo);
    // Taps past the maximum are answered but ignored: with a maximum of 10, the eleventh tap
    // leaves m_pics at 10 and the panel unchanged.
    if (m_pics.size() < m_maxSelectedImageNumber) {
        m_pics.append(image);
        updateTableView();
    }
    // Answered: the picker stays open for the next tap.
    return true;
}

bool MHImagePickerMutilSelector::didCancel(ui::ImagePickerController &picker)
{
    Q_UNUSED(picker);
    // Dismisses without calling the delegate, so the picks are never delivered.
    close();
    return true;
}

int MHImagePickerMutilSelector::numberOfColumnsInListView(ui::HorizontalListView &)
{
    // One column per picked photo, in the order they were added.
    return int(m_pics.size());
}

double MHImagePickerMutilSelector::widthForColumnAtIndex(ui::HorizontalListView &, int)
{
    return kThumbnailPitch;
}

ui::HorizontalListViewCell *MHImagePickerMutilSelector::cellForColumnAtIndex(ui::HorizontalListView &, int index)
{
    // Built anew for every column, never reused.
    auto *cell = new ui::HorizontalListViewCell(QRectF(0, 0, kThumbnailPitch, kThumbnailPitch));
    cell->setBackgroundColor(Qt::transparent);
    // The 80-point container is centred at (45, 55) in the 100-point cell, so its frame starts at
    // (5, 15).
    auto *container = new ui::View(QRectF(45 - kThumbnailSide / 2, 55 - kThumbnailSide / 2, kThumbnailSide, kThumbnailSide));
    container->setBackgroundColor(Qt::transparent);
    cell->addSubview(container);

    // Placed 10 points above its container, so the picture spans y 5 to 85 in cell coordinates.
    auto *picture = new ui::ImageView(QRectF(0, -10, kThumbnailSide, kThumbnailSide));
    picture->setContentMode(ui::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    // An index outside m_pics leaves the image view empty instead of reading past the list.
    if (index >= 0 && index < m_pics.size())
        picture->setImage(m_pics.at(index));
    container->addSubview(picture);

    // The button covers the whole thumbnail, so a tap anywhere on it removes the photo.
    auto *remove = new ui::Button(QRectF(0, 0, kThumbnailSide, kThumbnailSide));
    remove->setBackgroundColor(Qt::transparent);
    const ui::Image icon = community::cells::packaged(QStringLiteral("image_delete.png"));
    remove->setImage(icon);
    // The insets shrink the image area into the top-right corner and stretch it 12 points past the
    // button's top and right edges. For example, a 24-point icon gets left and bottom insets of
    // 56.
    remove->setImageEdgeInsets(ui::EdgeInsets(-kDeleteIconOverhang, kThumbnailSide - icon.size().width(),
                                              kThumbnailSide - icon.size().height(), -kDeleteIconOverhang));
    // The tag holds the column index at build time. It stays correct because every add or removal
    // reloads the strip, which rebuilds each cell.
    remove->setTag(index);
    remove->onTouchUpInside = platform::guard(this, platform::guard(remove, [this, remove] { deletePicHandler(remove); }));
    container->addSubview(remove);
    return cell;
}

void MHImagePickerMutilSelector::doneHandler()
{
    // With no delegate the picks are dropped when the picker closes; the delegate's answer is not
    // used.
    if (m_delegate)
        m_delegate->imagePickerMutilSelectorDidGetImages(m_pics);
    close();
}

void MHImagePickerMutilSelector::deletePicHandler(ui::Button *sender)
{
    // A null sender or a tag outside the list is ignored.
    const int index = sender ? sender->tag() : -1;
    if (index < 0 || index >= m_pics.size())
        return;
    // Later photos move down one index, and the reload in updateTableView rebuilds the cells so
    // their tags match again.
    m_pics.removeAt(index);
    updateTableView();
}

void MHImagePickerMutilSelector::updateTableView()
{
    if (m_textlabel)
        m_textlabel->setText(countText(m_pics.size(), m_maxSelectedImageNumber));
    if (!m_tbv)
        return;
    m_tbv->reloadData();
    const double width = view()->width();
    const qsizetype count = m_pics.size();
    // From the fourth photo on the strip follows the last ones.
    const double offset = count >= 4 ? std::max(0.0, count * kThumbnailPitch - kThumbnailPitch - (width - 90)) : 0;
    // For four or more photos the offset is (count - 1) * 100 - (width - 90), clamped at 0. On a
    // 375-wide view with 5 photos it is 400 - 285 = 115, bringing the last thumbnail near the
    // right edge.
    m_tbv->setContentOffset(QPointF(offset, 0), true);
}

void MHImagePickerMutilSelector::close()
{
    // Only the picker is dismissed, and m_pics keeps its photos. A picker already destroyed leaves
    // the QPointer null, so nothing happens.
    if (m_imagePicker)
        m_imagePicker->dismissViewController(true);
}
