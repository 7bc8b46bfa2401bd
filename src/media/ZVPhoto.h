#pragma once

#include "core/image/ImageEngine.h"
#include "core/image/KWImageDecoder.h"
#include "core/net/RequestHandle.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariantMap>
#include <QtGui/QImage>

class ZVPhotoLoadingView;

// The photo notices; the sender is the photo. Always posted on the main thread, on a later turn
// of the loop.
namespace ZVPhotoNotice {
inline const QString DidStartLoad = QStringLiteral("NFZVPhotoImageDidStartLoad");
inline const QString DidInProgress = QStringLiteral("NFZVPhotoImageDidInProgress");
inline const QString DidFinishLoad = QStringLiteral("NFZVPhotoImageDidFinishLoad");
inline const QString DidFailLoadWithError = QStringLiteral("NFZVPhotoImageDidFailLoadWithError");
inline const QString DidStartReload = QStringLiteral("NFZVPhotoImageDidStartReload");
} // namespace ZVPhotoNotice

// Decodes picture bytes on any thread: every frame of an animated GIF, one frame otherwise. A
// picture too big for Qt's image allocation limit is decoded scaled down to 4096 pixels on its
// long side instead of failing. Empty for bytes that are no picture.
// `displayBox`: the screen area in pixels a big still picture is shown fitted into; such a
// picture also gets a reduced copy of that size (a 1600-pixel square without a box).
KWDecodedImage decodePhotoData(const QByteArray &data, const QSize &displayBox = QSize());
// Drops the last hold on big pixel buffers on a thread of their own: unmapping tens of megabytes on
// the main thread stalls the frame that swipes the page away. Call it with images nobody on the
// main thread keeps.
void releasePixelsInBackground(QList<QImage> images);

// One photo of the photo browser: an in-memory image, a file or a URL, loaded on demand and
// released when its page leaves the neighbourhood of the current page.
//
// Threads: the photo lives on the main thread and its image is set there only. Its file or URL
// goes through the picture engine (ImageEngine: the file read, the download through the HTTP
// client with a 15 s time-out, and the decode into the display box on the global thread pool);
// the load is held by the photo, and releasing or destroying the photo cancels it, so no answer
// comes for a photo that moved on.
class ZVPhoto : public QObject {
    Q_OBJECT
public:
    explicit ZVPhoto(const QImage &image);
    static ZVPhoto *photoWithImage(const QImage &image) { return new ZVPhoto(image); }
    static ZVPhoto *photoWithFilePath(const QString &path);
    static ZVPhoto *photoWithURL(const QUrl &url);
    ~ZVPhoto() override;

    // Waits until the picture workers are idle and released pixels are let go (tests and
    // measurements); false on time-out.
    static bool waitForBackgroundWork(int msecs = -1);

    // Null when the photo has no image (yet).
    const KWDecodedImage &underlyingImage() const { return m_image; }
    bool hasImage() const { return !m_image.isNull(); }
    QUrl url() const { return m_url; }
    QString filePath() const { return m_path; }
    bool isLoading() const { return m_loading; }
    // The area in pixels the picture is shown fitted into, for its reduced copy.
    void setDisplayBox(const QSize &devicePixels) { m_displayBox = devicePixels; }

    // With an image: the finish notice. Else loads from the file or the URL, or (no source)
    // posts the finish notice without image. A load already running is not started again.
    void loadUnderlyingImageAndNotify();
    void unloadUnderlyingImage() { unloadImage(); }
    // The "Reload" button's action: the reload notice.
    void reloadImage() { notifyImageDidStartReload(); }

    // A new loading view each time (subclasses may keep one).
    virtual ZVPhotoLoadingView *photoLoadingView();
    // Whether the view photoLoadingView() answers stays the photo's (pages then never delete it).
    virtual bool keepsLoadingView() const { return false; }

    void notifyImageDidStartLoad();
    void notifyImageDidFinishLoad();
    void notifyImageDidFailLoadWithError(const QString &error);
    void notifyImageDidStartReload();
    void notifyImageDidInProgress(const QVariantMap &userInfo = {});

protected:
    ZVPhoto() = default;
    virtual void loadImageFromFileAsync(const QString &path);
    virtual void loadImageFromURLAsync(const QUrl &url);
    // Drops the image when the photo has a file or URL (an in-memory image stays).
    virtual void unloadImage();

    // A fetch of the picture engine that decodes into the photo's display box (decodePhotoData).
    ImageEngine::Fetch photoFetch() const;
    void setUnderlyingImage(const KWDecodedImage &image);
    void loadFinished() { m_loading = false; }

    QUrl m_url;
    QString m_path;
    // The load under way; unloading or destroying the photo cancels it.
    RequestHandle m_request;

private:
    void postNotice(const QString &name, const QVariantMap &userInfo = {});

    QImage m_memoryImage;
    KWDecodedImage m_image;
    bool m_loading { false };
    QSize m_displayBox;
};
