#pragma once

#include "media/ZVPhoto.h"
#include "media/ZVPhotoLoadingView.h"

#include "platform/overlays/HUD.h"

#include <QtCore/QPointer>

// The loading view of the picture viewers: a determinate progress indicator "加载中..." instead
// of the spinner.
class DemoPhotoLoadingView : public ZVPhotoLoadingView {
    Q_OBJECT
public:
    explicit DemoPhotoLoadingView(ZVPhoto *photo);
    QString className() const override { return QStringLiteral("DemoPhotoLoadingView"); }

    void displayLoading() override {}
    void displayFailure() override;
    void loadWithReceivedSize(qint64 received, qint64 expected);
    void layoutSubviews() override;

    // Null once removed.
    ui::HUD *progressHUD() const { return m_progressHUD; }

private:
    void removeProgressHUD();
    QPointer<ui::HUD> m_progressHUD;
};

// The photo of the picture viewers: the picture from the image file cache, else downloaded
// (5 s time-out, with progress), both through the picture engine. Only whole bytes that decode
// are cached; bytes that do not (from the network or a damaged cache file) give the failure view,
// and a cached damaged file is removed so that "Reload" fetches the picture again.
class DemoPhoto : public ZVPhoto {
    Q_OBJECT
public:
    static constexpr double kTimeout = 5;

    explicit DemoPhoto(const QUrl &url) { m_url = url; }
    // The load is cancelled while the photo is whole: its progress step reaches this photo.
    ~DemoPhoto() override;

    ZVPhotoLoadingView *photoLoadingView() override;
    bool keepsLoadingView() const override { return true; }
    DemoPhotoLoadingView *loadingView() const { return m_photoLoadingView; }

protected:
    void loadImageFromURLAsync(const QUrl &url) override;

private:
    void removeIndicator();
    QPointer<DemoPhotoLoadingView> m_photoLoadingView;
};
