#pragma once

#include "media/DetailsImageModel.h"
#include "media/ZVPhotoBrowser.h"

#include "shell/DetailCommonViewController.h"

#include "widgets/DetailBottomBar.h"

#include "core/net/RequestHandle.h"

#include "platform/device/Device.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Scheduler.h"

#include <QtCore/QPointer>

#include <memory>
#include <optional>
#include <vector>

class DemoPhoto;
class KWImageDownloader;

namespace ui {
class Button;
class HUD;
class ImageView;
class Label;
class ScrollView;
} // namespace ui

// The caption of an image set: title, counter ("3/12") and the current picture's description
// in a box that scrolls when the text is long.
class FootBriefView : public ui::View {
    Q_OBJECT
public:
    explicit FootBriefView(const QRectF &frame);
    QString className() const override { return QStringLiteral("FootBriefView"); }

    void loadContentWithTitle(const QString &title, const QString &pages, const QString &brief);

    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::Label *pageLabel() const { return m_pageLabel; }
    // The description box and its text.
    ui::ScrollView *briefLabel() const { return m_briefLabel; }
    ui::Label *briefText() const { return m_briefText; }

private:
    ui::Label *m_titleLabel { nullptr };
    ui::Label *m_pageLabel { nullptr };
    ui::ScrollView *m_briefLabel { nullptr };
    ui::Label *m_briefText { nullptr };
};

// The shaded backdrop behind the caption; takes no touches.
class EasyAlbumBgView : public ui::View {
    Q_OBJECT
public:
    explicit EasyAlbumBgView(const QRectF &frame);
    QString className() const override { return QStringLiteral("EasyAlbumBgView"); }
    ui::ImageView *bgImageView() const { return m_bgImageView; }

private:
    ui::ImageView *m_bgImageView { nullptr };
};

// The image-set detail ("tuji"): the set's pictures full screen in the photo browser over a dark
// background, a caption at the bottom, and favourite, save, share and comment buttons on top. A
// single tap fades the caption and the top bar out or in.
class DetailsImageViewController : public DetailCommonViewController,
                                   public ZVPhotoBrowserDataSource,
                                   public ZVPhotoBrowserDelegate,
                                   public DetailBarTags {
    Q_OBJECT
public:
    static constexpr double kSaveGuard = 2.0;
    static constexpr double kCaptionFade = 0.35;
    // The status bar's rotation time, which the quarter turn of the layers takes.
    static constexpr double kRotationDuration = 0.3;

    DetailsImageViewController();
    ~DetailsImageViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void reloadLocalViewData() override;

    // The share picture: the size segment in front of the last three path components, the
    // scheme kept; none for fewer than 5 components.
    static std::optional<QString> changeImageUrl(const QString &url, const QString &size);

    void collectClick(ui::Button *sender);
    void downLoadImageClick();
    void shareClick();
    void commentClick();

    const DetailsImageModel *detailsModel() const { return m_detailsModel.get(); }
    int photoCount() const { return int(m_photoDataSource.size()); }
    DemoPhoto *photo(int index) const;
    ZVPhotoBrowser *browser() const { return m_browser.get(); }
    FootBriefView *footBriefView() const { return m_footBriefView; }
    ui::View *footBriefViewBackground() const { return m_footBriefViewBg; }
    EasyAlbumBgView *easyAlbumBgView() const { return m_easyAlbumBgView; }
    int selectRow() const { return m_selectRow; }
    bool isShow() const { return m_isShow; }
    bool isSaveGuardRunning() const { return m_touchTimer.isPending(); }
    ui::HUD *hud() const { return m_hud; }
    // The full-size address of the current picture.
    QString currentFullSizeUrl() const;

    // Data source and delegate of the browser.
    unsigned numberOfPhotosInPhotoBrowser(ZVPhotoBrowser &) override;
    ZVPhoto *photoAtIndex(ZVPhotoBrowser &, unsigned index) override;
    void photoBrowserDidChangedToPageAtIndex(ZVPhotoBrowser &, unsigned index) override;
    void didsingleTapRecognizerTouched() override;
    std::optional<bool> supportReload() override { return true; }

    // The quarter turn of the picture and caption layers when the device is turned (the screen
    // itself stays in portrait).
    void deviceOrientationDidChange();
    platform::Device::Orientation lastOrientation() const { return m_lastOrientation; }

private:
    void layoutCaption(const QRectF &frame);
    void requestImageSet();
    void showImage();
    void fillCaption();
    void refreshFavouriteButton();
    void addTopButtons();

    std::shared_ptr<DetailsImageModel> m_detailsModel;
    std::vector<std::unique_ptr<DemoPhoto>> m_photoDataSource;
    std::unique_ptr<ZVPhotoBrowser> m_browser;
    FootBriefView *m_footBriefView { nullptr };
    ui::View *m_footBriefViewBg { nullptr };
    EasyAlbumBgView *m_easyAlbumBgView { nullptr };
    int m_selectRow { 0 };
    bool m_isShow { true };
    platform::ScheduledHandle m_touchTimer;
    QPointer<ui::HUD> m_hud;
    // The top bar's favourite button, where the system keeps favourites.
    QPointer<ui::Button> m_favouriteButton;
    DetailFavourite m_favourite { QStringLiteral("tuji") };
    platform::Device::Orientation m_lastOrientation { platform::Device::Orientation::Portrait };
    platform::Device::Orientation m_lastStatusBarOrientation { platform::Device::Orientation::Portrait };
    std::optional<int> m_defaultStatusBarStyle; // the application's style found on appearing
    platform::ObserverToken m_orientationObserver;
    RequestHandle m_request;
};
