#pragma once

#include "platform/images/Image.h"
#include "platform/navigation/NavigationController.h"
#include "platform/runtime/WeakSlot.h"
#include "platform/vendor/PhotoLibrary.h"

#include <QtCore/QRect>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <QtGui/QImage>

#include <map>
#include <optional>
#include <utility>

namespace ui {

class ImagePickerController;

enum class ImagePickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

// What one pick hands the delegate.
struct ImagePickerMediaInfo {
    QString mediaType;   // ImagePickerController::MediaTypeImage or MediaTypeMovie
    Image originalImage; // null for a movie
    Image editedImage;   // null unless editing is allowed
    QRect cropRect;      // the edited square, in the original's pixels
    QUrl referenceURL;   // the library asset's URL; a movie's file; empty for the camera
    QUrl mediaURL;       // a movie's file
};

// The picker's delegate. Each operation reports whether it answered.
class ImagePickerControllerDelegate : public platform::WeakAnchor {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    // One pick. The picker stays open until the delegate dismisses it.
    virtual bool didFinishPickingMedia(ImagePickerController &picker, const ImagePickerMediaInfo &info)
    {
        Q_UNUSED(picker);
        Q_UNUSED(info);
        return false;
    }
    // The older form, asked when the one above does not answer: the picture (the edited one
    // when editing is allowed) and the rest of the pick.
    virtual bool didFinishPickingImage(ImagePickerController &picker, const Image &image,
                                       const ImagePickerMediaInfo &editingInfo)
    {
        Q_UNUSED(picker);
        Q_UNUSED(image);
        Q_UNUSED(editingInfo);
        return false;
    }
    // Not answered: the picker dismisses itself.
    virtual bool didCancel(ImagePickerController &picker)
    {
        Q_UNUSED(picker);
        return false;
    }
};

// The phone's image picker over the photo library and camera stand-ins, presented modally.
// Its screens are a navigation stack: for the library the album list, then an album's photo
// grid (the first subview of that screen's view; its tiles are tagged 1, 2, ...); for the
// saved-photos album the grid alone; for the camera the camera screen. The navigation
// delegate (and onWillShowViewController) hears each screen before it shows. With editing
// allowed a picture goes through a square crop that the person moves (drag) and scales
// (wheel), starting centred.
// Pictures are decoded on a worker thread; a picker closed meanwhile gets nothing. A pick that
// no delegate answers dismisses the picker.
class ImagePickerController : public NavigationController {
    Q_OBJECT
public:
    static inline const QString MediaTypeImage = QStringLiteral("public.image");
    static inline const QString MediaTypeMovie = QStringLiteral("public.movie");
    static constexpr int CameraWidth = 3000;
    static constexpr int CameraHeight = 2000;

    ImagePickerController();
    ~ImagePickerController() override;

    // The library (or saved-photos album) when it holds a picture; the camera always. A test
    // may switch a source off (or back to this rule with nullopt).
    static bool isSourceTypeAvailable(ImagePickerSourceType type);
    static void setSourceTypeAvailableForTesting(ImagePickerSourceType type, std::optional<bool> available);
    static QStringList availableMediaTypes(ImagePickerSourceType type);
    // What the camera takes: a generated picture of CameraWidth x CameraHeight.
    static QImage cameraPicture();

    ImagePickerSourceType sourceType() const { return m_sourceType; }
    void setSourceType(ImagePickerSourceType type);
    QStringList mediaTypes() const { return m_mediaTypes; }
    void setMediaTypes(const QStringList &types);
    bool allowsEditing() const { return m_allowsEditing; }
    void setAllowsEditing(bool allows) { m_allowsEditing = allows; }
    ImagePickerControllerDelegate *delegate() const { return m_delegate; }
    // A delegate that is also a NavigationControllerDelegate becomes the navigation delegate
    // too, and hears each of the picker's screens before it shows.
    void setDelegate(ImagePickerControllerDelegate *delegate)
    {
        m_delegate = delegate;
        NavigationController::setDelegate(dynamic_cast<NavigationControllerDelegate *>(delegate));
    }
    // The library shown (PhotoLibrary::current() unless set).
    platform::vendor::PhotoLibrary library() const { return m_library; }
    void setLibrary(const platform::vendor::PhotoLibrary &library) { m_library = library; }

    // What the cancel buttons do.
    void cancel();

    void viewWillAppear(bool animated) override;

    // The screens' own steps.
    void pickAsset(const platform::vendor::PhotoAsset &asset);
    void pickCameraPicture();
    void finishPicking(const ImagePickerMediaInfo &info);
    bool wantsKind(platform::vendor::PhotoAsset::Kind kind) const;

private:
    void buildStack();
    void showEditor(const QImage &picture, const QUrl &referenceURL, bool fromCamera);
    // Hands on the decoded photos in the order they were tapped, however their decoding ends.
    void deliverDecoded();

    ImagePickerSourceType m_sourceType { ImagePickerSourceType::PhotoLibrary };
    QStringList m_mediaTypes { MediaTypeImage };
    bool m_allowsEditing { false };
    platform::WeakSlot<ImagePickerControllerDelegate> m_delegate;
    platform::vendor::PhotoLibrary m_library;
    bool m_stackBuilt { false };
    quint64 m_nextPick { 0 };
    quint64 m_nextDelivery { 0 };
    std::map<quint64, std::pair<QImage, QUrl>> m_decoded;
};

} // namespace ui
