/*
 * Picks a photo, a movie or a camera picture through a navigation controller whose stack is built
 * on first appearance from the chosen source type. The album list leads to a photo grid, the
 * saved-photos source opens a grid directly, and the camera shows a painted picture with a
 * shutter. Picking a movie finishes at once. A photo is decoded on a worker thread, and the
 * results are handed on in tap order through m_decoded and the sequence counters m_nextPick and
 * m_nextDelivery. When editing is allowed, the square-crop editor is pushed first. finishPicking
 * lets the delegate take the result and otherwise dismisses the picker. Source availability can be
 * overridden per type for tests.
 */
#include "platform/vendor/ImagePickerController.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/navigation/NavigationItem.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Scheduler.h"
#include "platform/runtime/ThreadHandoff.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"
#include "platform/views/ScrollView.h"

#include <QtCore/QThreadPool>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <map>

namespace ui {

using platform::vendor::PhotoAlbum;
using platform::vendor::PhotoAsset;
using platform::vendor::PhotoLibrary;

namespace {

// Grid gap and column count set tile size; the bar height is shared by the camera and crop editor
// button rows.
constexpr double kGridGap = 4;
constexpr int kGridColumns = 4;
constexpr double kAlbumRowHeight = 60;
constexpr double kBarHeight = 72;

// A function-local static holding the test overrides. An entry here wins over the real
// availability check.
std::map<ImagePickerSourceType, bool> &availabilityOverrides()
{
    static std::map<ImagePickerSourceType, bool> s_overrides;
    return s_overrides;
}

// Keeps the album's assets whose kind matches the picker's media types, in album order.
QList<PhotoAsset> wantedAssets(const ImagePickerController &picker, const PhotoAlbum &album)
{
    QList<PhotoAsset> assets;
    for (const PhotoAsset &asset : album.assets) {
        if (picker.wantsKind(asset.kind))
            assets.append(asset);
    }
    return assets;
}

// Runs `work` on a worker thread and `done` with its result on the main thread, unless `guard`
// is gone by then.
template <typename Result>
void offMainThread(QObject *guard, std::function<Result()> work, std::function<void(const Result &)> done)
{
    // done is wrapped in the guard before work starts, so a picker destroyed during a long decode
    // never receives the result.
    platform::startOnPool(*QThreadPool::globalInstance(), [work = std::move(work), done = platform::guard(guard, std::move(done))] {
        Result result = work();
        platform::Scheduler::instance().postFromAnyThread([done, result = std::move(result)] { done(result); });
    });
}

// Makes the white 17-point titled buttons used in the camera and crop editor bottom bars.
Button *barButton(const QString &title, const QRectF &frame)
{
    auto *button = new Button(frame);
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->setFont(QFont(QString(), 17));
    return button;
}

// The photo grid of one album: square thumbnails, four to a row; a tap picks.
class AlbumGridController : public ViewController {
public:
    AlbumGridController(ImagePickerController *picker, const PhotoAlbum &album)
        : m_picker(picker), m_album(album)
    {
        setTitle(album.name);
        // The grid's right bar button cancels the whole picker.
        navigationItem()->setRightBarButtonItem(new BarButtonItem(QStringLiteral("取消"), [picker] {
            if (picker)
                picker->cancel();
        }));
    }

    void loadView() override
    {
        auto *root = new View(QRectF(QPointF(0, 0), Window::defaultScreenSize()));
        root->setBackgroundColor(Qt::white);
        auto *grid = new ScrollView(root->bounds());
        grid->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        grid->setAlwaysBounceVertical(true);
        // A top inset of the bar height keeps the first row below the navigation bar.
        grid->setContentInset(EdgeInsets(NavigationController::BarHeight, 0, 0, 0));
        root->addSubview(grid);
        setView(root);

        // The filtered list is kept on the controller so that a tap's index maps onto the same
        // tiles laid out here.
        m_assets = m_picker ? wantedAssets(*m_picker, m_album) : QList<PhotoAsset>();
        const double width = root->width();
        // Five gaps and four tiles fill the width, e.g. a width of 320 gives (320 - 20) / 4 = 75
        // points per side.
        const double side = (width - kGridGap * (kGridColumns + 1)) / kGridColumns;
        // Thumbnails are requested in pixels at screen scale and rounded up, so they are never
        // smaller than the tile.
        const int pixels = int(std::ceil(side * Window::defaultScreenScale()));
        for (int i = 0; i < m_assets.size(); ++i) {
            // Tile i goes in column i % 4 and row i / 4, e.g. i = 5 with side 75 sits at (83, 83).
            const QRectF frame(kGridGap + (i % kGridColumns) * (side + kGridGap),
                               kGridGap + (i / kGridColumns) * (side + kGridGap), side, side);
            auto *tile = new ImageView(frame);
            tile->setBackgroundColor(QColor(0xE5, 0xE5, 0xE5));
            tile->setContentMode(ContentMode::ScaleAspectFill);
            tile->setClipsToBounds(true);
            tile->setTag(i + 1); // the grid itself has tag 0
            grid->addSubview(tile);
            // The tile is passed as the request's context together with the callback that sets its
            // image.
            PhotoLibrary::requestThumbnail(m_assets[i], pixels, tile, [tile](const QImage &thumbnail) {
                tile->setImage(Image(thumbnail, Window::defaultScreenScale()));
            });
        }
        // Integer ceiling of assets over columns, e.g. 9 assets make 3 rows.
        const int rows = int((m_assets.size() + kGridColumns - 1) / kGridColumns);
        grid->setContentSize(QSizeF(width, kGridGap + rows * (side + kGridGap)));
        // The handler is guarded by both the controller and the grid, because it captures both.
        auto *tap = new TapGestureRecognizer(platform::guard(this, platform::guard(grid, [this, grid, side](GestureRecognizer &recognizer) {
            if (recognizer.state() != GestureState::Ended)
                return;
            const QPointF at = recognizer.locationInView(grid);
            // Subtracting half a gap splits each gap between its two neighbours. With side 75, x =
            // 160 gives int(158 / 79) = 2, the third column.
            const int column = int((at.x() - kGridGap / 2) / (side + kGridGap));
            const int row = int((at.y() - kGridGap / 2) / (side + kGridGap));
            const int index = row * kGridColumns + column;
            // Taps left of or above the content, past the last column, or beyond the last tile are
            // ignored.
            if (at.x() < 0 || at.y() < 0 || column >= kGridColumns || index >= m_assets.size())
                return;
            if (m_picker)
                m_picker->pickAsset(m_assets[index]);
        })));
        grid->addGestureRecognizer(tap);
    }

    QList<PhotoAsset> assets() const { return m_assets; }

private:
    QPointer<ImagePickerController> m_picker;
    PhotoAlbum m_album;
    QList<PhotoAsset> m_assets;
};

// The album list: each album with its poster (its last asset) and its count.
class AlbumListController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    explicit AlbumListController(ImagePickerController *picker) : m_picker(picker)
    {
        setTitle(QStringLiteral("照片"));
        navigationItem()->setRightBarButtonItem(new BarButtonItem(QStringLiteral("取消"), [picker] {
            if (picker)
                picker->cancel();
        }));
        // Each album is copied with its assets filtered once here, so the rows, thumbnails and
        // grids all use the same filtered list.
        for (const PhotoAlbum &album : picker->library().albums()) {
            PhotoAlbum shown = album;
            shown.assets = wantedAssets(*picker, album);
            m_albums.append(shown);
        }
    }

    void loadView() override
    {
        auto *table = new TableView(QRectF(QPointF(0, 0), Window::defaultScreenSize()));
        table->setContentInset(EdgeInsets(NavigationController::BarHeight, 0, 0, 0));
        table->setRowHeight(kAlbumRowHeight);
        table->setDataSource(this);
        table->setDelegate(this);
        setView(table);
    }

    int numberOfRows(TableView &, int) override { return int(m_albums.size()); }

    TableViewCell *cellForRow(TableView &, const IndexPath &indexPath) override
    {
        const PhotoAlbum &album = m_albums[indexPath.row];
        auto *cell = new TableViewCell(TableViewCellStyle::Subtitle);
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        cell->textLabel()->setText(album.name);
        cell->detailTextLabel()->setText(QString::number(album.count()));
        // A grey placeholder holds the image slot until the thumbnail arrives; the cell is the
        // request's context.
        cell->imageView()->setImage(Image::fromColor(QColor(0xE5, 0xE5, 0xE5), QSizeF(52, 52)));
        if (!album.assets.isEmpty()) {
            // The album's last filtered asset is its poster; an album with none keeps the
            // placeholder.
            PhotoLibrary::requestThumbnail(album.assets.last(), int(52 * Window::defaultScreenScale()), cell,
                                           [cell](const QImage &thumbnail) {
                                               cell->imageView()->setImage(Image(thumbnail, Window::defaultScreenScale()));
                                               cell->setNeedsLayout();
                                           });
        }
        return cell;
    }

    void didSelectRow(TableView &tableView, const IndexPath &indexPath) override
    {
        // The row is deselected, with animation, before the album's grid is pushed.
        tableView.deselectRow(indexPath, true);
        if (m_picker)
            m_picker->pushViewController(new AlbumGridController(m_picker, m_albums[indexPath.row]), true);
    }

private:
    QPointer<ImagePickerController> m_picker;
    QList<PhotoAlbum> m_albums;
};

// The camera: a preview of what it sees, the shutter and cancel.
class CameraController : public ViewController {
public:
    explicit CameraController(ImagePickerController *picker) : m_picker(picker) {}

    void loadView() override
    {
        auto *root = new View(QRectF(QPointF(0, 0), Window::defaultScreenSize()));
        root->setBackgroundColor(Qt::black);
        auto *preview = new ImageView(QRectF(0, 0, root->width(), root->height() - kBarHeight));
        preview->setContentMode(ContentMode::ScaleAspectFit);
        // The preview shows a scaled copy of the same painted picture that the shutter delivers.
        preview->setImage(Image(ImagePickerController::cameraPicture().scaled(750, 500)));
        root->addSubview(preview);
        const double barTop = root->height() - kBarHeight;
        auto *cancel = barButton(QStringLiteral("取消"), QRectF(10, barTop, 80, kBarHeight));
        ImagePickerController *picker = m_picker;
        // Each button is guarded by the picker, so it does nothing once the picker is gone.
        cancel->onTouchUpInside = platform::guard(picker, [picker] { picker->cancel(); });
        root->addSubview(cancel);
        auto *shutter = barButton(QStringLiteral("拍照"), QRectF((root->width() - 80) / 2, barTop, 80, kBarHeight));
        shutter->onTouchUpInside = platform::guard(picker, [picker] { picker->pickCameraPicture(); });
        root->addSubview(shutter);
        setView(root);
    }

private:
    QPointer<ImagePickerController> m_picker;
};

// The square crop: the picture fills the square at first, centred; a drag moves it and the
// wheel scales it, and it always covers the square.
class CropEditorController : public ViewController {
public:
    CropEditorController(ImagePickerController *picker, const QImage &picture, const QUrl &referenceURL,
                         bool fromCamera)
        : m_picker(picker), m_picture(picture), m_referenceURL(referenceURL), m_fromCamera(fromCamera)
    {
        setTitle(QStringLiteral("移动和缩放"));
        // The crop starts as the largest centred square, e.g. a 400×300 picture gives (50, 0, 300,
        // 300).
        const int side = std::min(picture.width(), picture.height());
        m_crop = QRectF((picture.width() - side) / 2.0, (picture.height() - side) / 2.0, side, side);
    }

    void viewWillAppear(bool animated) override
    {
        ViewController::viewWillAppear(animated);
        // The editor draws its own title and buttons, so the navigation bar is hidden while it
        // shows and restored on leaving.
        if (NavigationController *navigation = navigationController())
            navigation->setNavigationBarHidden(true, false);
    }

    void viewWillDisappear(bool animated) override
    {
        ViewController::viewWillDisappear(animated);
        if (NavigationController *navigation = navigationController())
            navigation->setNavigationBarHidden(false, false);
    }

    void loadView() override
    {
        auto *root = new EditorView(this, QRectF(QPointF(0, 0), Window::defaultScreenSize()));
        root->setBackgroundColor(Qt::black);
        root->setClipsToBounds(true);
        // The crop square spans the full width and is centred vertically.
        m_square = QRectF(0, (root->height() - root->width()) / 2, root->width(), root->width());
        m_pictureView = new ImageView();
        m_pictureView->setImage(Image(m_picture));
        root->addSubview(m_pictureView);
        // Translucent shades cover the areas above and below the square and let touches pass
        // through to the pan.
        for (const QRectF &shade : { QRectF(0, 0, root->width(), m_square.top()),
                                     QRectF(0, m_square.bottom(), root->width(), root->height() - m_square.bottom()) }) {
            auto *dim = new View(shade);
            dim->setBackgroundColor(QColor(0, 0, 0, 150));
            dim->setUserInteractionEnabled(false);
            root->addSubview(dim);
        }
        auto *title = new Label(QRectF(0, 20, root->width(), 44));
        title->setText(QStringLiteral("移动和缩放"));
        title->setTextColor(Qt::white);
        title->setTextAlignment(TextAlignment::Center);
        title->setUserInteractionEnabled(false);
        root->addSubview(title);
        const double barTop = root->height() - kBarHeight;
        auto *back = barButton(m_fromCamera ? QStringLiteral("重拍") : QStringLiteral("取消"),
                               QRectF(10, barTop, 80, kBarHeight));
        // Back pops to the controller beneath, which is the camera or the grid the picture came
        // from.
        back->onTouchUpInside = platform::guard(this, [this] {
            if (navigationController())
                navigationController()->popViewController(true);
        });
        root->addSubview(back);
        auto *choose = barButton(m_fromCamera ? QStringLiteral("使用照片") : QStringLiteral("选取"),
                                 QRectF(root->width() - 100, barTop, 90, kBarHeight));
        choose->onTouchUpInside = platform::guard(this, [this] { this->choose(); });
        root->addSubview(choose);
        auto *pan = new PanGestureRecognizer(platform::guard(this, [this](GestureRecognizer &recognizer) {
            onPan(static_cast<PanGestureRecognizer &>(recognizer));
        }));
        root->addGestureRecognizer(pan);
        setView(root);
        // The picture is placed once here, because placePicture needs the image view that now
        // exists.
        placePicture();
    }

    // Scales about the square's centre; 1 fills the square with the picture's shorter side.
    void zoomBy(double factor)
    {
        const double side = std::min(m_picture.width(), m_picture.height());
        // Dividing the crop width zooms in when the factor is above 1. The crop stays between a
        // quarter of the shorter side and all of it, so zoom runs from 1 to 4.
        const double newSide = std::clamp(m_crop.width() / factor, side / 4, side);
        const QPointF centre = m_crop.center();
        m_crop = QRectF(centre.x() - newSide / 2, centre.y() - newSide / 2, newSide, newSide);
        clampCrop();
        placePicture();
    }

private:
    class EditorView : public View {
    public:
        EditorView(CropEditorController *editor, const QRectF &frame) : View(frame), m_editor(editor) {}
        // The wheel scales exponentially with its delta, e.g. delta.y = 120 gives a factor of
        // about 0.79, widening the crop and zooming out. The event is always reported as handled.
        bool wheelScrolled(QPointF delta) override
        {
            if (m_editor)
                m_editor->zoomBy(std::pow(1.002, -delta.y()));
            return true;
        }

    private:
        QPointer<CropEditorController> m_editor;
    };

    // On-screen points per picture pixel, e.g. a 320-point square over a 300-pixel crop gives
    // about 1.07.
    double pointsPerPixel() const { return m_square.width() / m_crop.width(); }

    void onPan(PanGestureRecognizer &pan)
    {
        // The start is recorded on Began, and each later update moves the crop from it by the
        // total translation.
        if (pan.state() == GestureState::Began)
            m_panStart = m_crop.topLeft();
        if (pan.state() != GestureState::Began && pan.state() != GestureState::Changed
            && pan.state() != GestureState::Ended)
            return;
        // The translation is converted from points to picture pixels and subtracted, because
        // dragging the picture right shows pixels further left.
        const QPointF moved = pan.translationInView(nullptr) / pointsPerPixel();
        m_crop.moveTopLeft(m_panStart - moved);
        clampCrop();
        placePicture();
    }

    void clampCrop()
    {
        // Keeps the crop wholly inside the picture, so the picture always covers the square.
        const double x = std::clamp(m_crop.x(), 0.0, m_picture.width() - m_crop.width());
        const double y = std::clamp(m_crop.y(), 0.0, m_picture.height() - m_crop.height());
        m_crop.moveTopLeft(QPointF(x, y));
    }

    void placePicture()
    {
        if (!m_pictureView)
            return;
        const double scale = pointsPerPixel();
        // The picture is scaled and shifted so that the crop's top-left pixel lands on the
        // square's top-left corner.
        m_pictureView->setFrame(QRectF(m_square.left() - m_crop.x() * scale, m_square.top() - m_crop.y() * scale,
                                       m_picture.width() * scale, m_picture.height() * scale));
    }

    void choose()
    {
        if (!m_picker)
            return;
        ImagePickerMediaInfo info;
        info.mediaType = ImagePickerController::MediaTypeImage;
        info.originalImage = Image(m_picture);
        // The crop is rounded to whole pixels, and the edited image is copied from that same
        // rectangle.
        info.cropRect = m_crop.toRect();
        info.editedImage = Image(m_picture.copy(info.cropRect));
        info.referenceURL = m_referenceURL;
        m_picker->finishPicking(info);
    }

    QPointer<ImagePickerController> m_picker;
    QImage m_picture;
    QUrl m_referenceURL;
    bool m_fromCamera;
    QRectF m_crop;   // in the picture's pixels
    QRectF m_square; // in the view's points
    QPointF m_panStart;
    QPointer<ImageView> m_pictureView;
};

} // namespace

// The picker works from the library that PhotoLibrary::current() returns at construction.
ImagePickerController::ImagePickerController() : m_library(PhotoLibrary::current()) {}

ImagePickerController::~ImagePickerController() = default;

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type)
{
    // A test override, when present, is returned without consulting the library.
    const auto found = availabilityOverrides().find(type);
    if (found != availabilityOverrides().end())
        return found->second;
    switch (type) {
    case ImagePickerSourceType::Camera:
        return true;
    case ImagePickerSourceType::PhotoLibrary:
        return PhotoLibrary::current().hasPictures();
    case ImagePickerSourceType::SavedPhotosAlbum:
        return PhotoLibrary::current().savedPhotosAlbumHasPictures();
    }
    return false;
}

void ImagePickerController::setSourceTypeAvailableForTesting(ImagePickerSourceType type, std::optional<bool> available)
{
    // A value sets the override; nullopt removes it and restores the real check.
    if (available)
        availabilityOverrides()[type] = *available;
    else
        availabilityOverrides().erase(type);
}

QStringList ImagePickerController::availableMediaTypes(ImagePickerSourceType type)
{
    // An available source offers both image and movie; an unavailable one offers none.
    if (!isSourceTypeAvailable(type))
        return {};
    return { MediaTypeImage, MediaTypeMovie };
}

QImage ImagePickerController::cameraPicture()
{
    // The camera picture is a painted gradient with two ellipses, drawn the same way on each call.
    QImage image(CameraWidth, CameraHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, CameraHeight);
    sky.setColorAt(0, QColor(0x4A, 0x90, 0xE2));
    sky.setColorAt(1, QColor(0xF5, 0xD7, 0x8E));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3B, 0x7A, 0x3B));
    painter.drawEllipse(QPointF(CameraWidth / 2.0, CameraHeight * 1.25), CameraWidth * 0.8, CameraHeight * 0.6);
    painter.setBrush(QColor(0xFF, 0xF4, 0xC2));
    painter.drawEllipse(QPointF(CameraWidth * 0.75, CameraHeight * 0.25), 160, 160);
    return image;
}

void ImagePickerController::setSourceType(ImagePickerSourceType type)
{
    m_sourceType = type;
    // Changing the source after the stack exists replaces the whole stack.
    if (m_stackBuilt)
        buildStack();
}

void ImagePickerController::setMediaTypes(const QStringList &types)
{
    // The stack is not rebuilt; the new types only affect filtering that runs later.
    m_mediaTypes = types;
}

bool ImagePickerController::wantsKind(PhotoAsset::Kind kind) const
{
    // Movies match the movie type, and every other kind matches the image type.
    return m_mediaTypes.contains(kind == PhotoAsset::Kind::Movie ? MediaTypeMovie : MediaTypeImage);
}

void ImagePickerController::viewWillAppear(bool animated)
{
    // The stack is built before the base class handles the appearance, so the first controller is
    // in place when it appears.
    if (!m_stackBuilt)
        buildStack();
    NavigationController::viewWillAppear(animated);
}

void ImagePickerController::buildStack()
{
    m_stackBuilt = true;
    switch (m_sourceType) {
    case ImagePickerSourceType::PhotoLibrary:
        setViewControllers({ new AlbumListController(this) });
        break;
    case ImagePickerSourceType::SavedPhotosAlbum: {
        // A missing saved-photos album becomes an empty grid, always titled with the library's
        // fixed name.
        PhotoAlbum album = m_library.savedPhotosAlbum().value_or(PhotoAlbum {});
        album.name = PhotoLibrary::SavedPhotosAlbumName;
        setViewControllers({ new AlbumGridController(this, album) });
        break;
    }
    case ImagePickerSourceType::Camera:
        setNavigationBarHidden(true);
        setViewControllers({ new CameraController(this) });
        break;
    }
}

void ImagePickerController::cancel()
{
    // A delegate returning true takes over the cancel, and the picker stays up.
    if (m_delegate && m_delegate->didCancel(*this))
        return;
    dismissViewController(true);
}

void ImagePickerController::pickAsset(const PhotoAsset &asset)
{
    // Movies are not decoded; the file URL serves as both the reference and the media URL.
    if (asset.isMovie()) {
        ImagePickerMediaInfo info;
        info.mediaType = MediaTypeMovie;
        info.referenceURL = QUrl::fromLocalFile(asset.filePath);
        info.mediaURL = info.referenceURL;
        finishPicking(info);
        return;
    }
    const QUrl url = asset.url;
    // Each photo tap gets the next sequence number, which fixes the order it is delivered in.
    const quint64 pick = m_nextPick++;
    offMainThread<QImage>(
        this, [asset] { return PhotoLibrary::fullImage(asset); },
        [this, pick, url](const QImage &picture) {
            // The result is stored under its number even if it arrives early; deliverDecoded
            // decides when it goes out.
            m_decoded[pick] = { picture, url };
            deliverDecoded();
        });
}

void ImagePickerController::deliverDecoded()
{
    // A small photo tapped after a large one decodes first; the delegate still hears the large
    // one first.
    for (auto it = m_decoded.find(m_nextDelivery); it != m_decoded.end(); it = m_decoded.find(m_nextDelivery)) {
        const auto [picture, url] = it->second;
        m_decoded.erase(it);
        ++m_nextDelivery;
        // A failed decode is dropped but still advances the counter, so later picks are not held
        // back.
        if (picture.isNull())
            continue;
        if (m_allowsEditing) {
            showEditor(picture, url, false);
            // With editing allowed, each photo gets its own editor pushed, and the delegate hears
            // from the editor's choose.
            continue;
        }
        ImagePickerMediaInfo info;
        info.mediaType = MediaTypeImage;
        info.originalImage = Image(picture);
        info.referenceURL = url;
        // finishPicking may dismiss and destroy the picker, so the loop stops if the controller is
        // gone.
        QPointer<ImagePickerController> alive(this);
        finishPicking(info);
        if (!alive)
            return;
    }
}

void ImagePickerController::pickCameraPicture()
{
    const QImage picture = cameraPicture();
    if (m_allowsEditing) {
        // From the camera, the editor is marked as such, which changes its button titles; there is
        // no reference URL.
        showEditor(picture, QUrl(), true);
        return;
    }
    ImagePickerMediaInfo info;
    info.mediaType = MediaTypeImage;
    info.originalImage = Image(picture);
    finishPicking(info);
}

void ImagePickerController::showEditor(const QImage &picture, const QUrl &referenceURL, bool fromCamera)
{
    pushViewController(new CropEditorController(this, picture, referenceURL, fromCamera), true);
}

void ImagePickerController::finishPicking(const ImagePickerMediaInfo &info)
{
    if (m_delegate) {
        if (m_delegate->didFinishPickingMedia(*this, info))
            return;
        // The delegate is offered the full info first, then a single image that prefers the edited
        // one. Only when both decline is the picker dismissed.
        const Image image = info.editedImage.isNull() ? info.originalImage : info.editedImage;
        if (m_delegate->didFinishPickingImage(*this, image, info))
            return;
    }
    dismissViewController(true);
}

} // namespace ui
