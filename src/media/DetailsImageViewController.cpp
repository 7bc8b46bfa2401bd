/*
 * Runs the image-set detail screen. viewDidLoad builds the browser, backdrop, caption and edge
 * strips, then requestImageSet fetches the set by detail id. showImage turns each parsed picture
 * into a DemoPhoto, and the browser pulls these through the data-source methods. Page changes
 * store m_selectRow, which fillCaption and currentFullSizeUrl clamp into range. Turning the device
 * does not rotate the screen: deviceOrientationDidChange gives three layers a quarter turn and
 * moves the status bar. The top-bar buttons lead to the save, share, comment and favourite
 * handlers, and favourite state is kept by m_favourite under the set's rid.
 */
#include "media/DetailsImageViewController.h"

#include "core/Theme.h"
#include "media/DemoPhoto.h"
#include "media/ZVZoomingScrollView.h"

#include "core/common/CommonFun.h"
#include "core/config/Json_Decoder.h"
#include "core/image/KWImageDownloader.h"
#include "core/net/BVHttp.h"
#include "core/net/KWRequest.h"
#include "shell/AppDelegate.h"
#include "shell/ScreenKit.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/AppInfo.h"
#include "platform/device/Reachability.h"
#include "platform/navigation/NavigationController.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Guard.h"
#include "platform/storage/Json.h"
#include "platform/text/Font.h"
#include "platform/vendor/PhotoLibrary.h"
#include "platform/views/Animation.h"
#include "platform/views/ScrollView.h"

#include <QtCore/QUrl>

#include <cmath>

namespace {

// Heights in points of the bottom backdrop, the caption background and the caption view, then the
// width of the side strips; rotation reuses the first two as the depth of the turned layers.
constexpr double kBackdropHeight = 159;
constexpr double kCaptionBackgroundHeight = 90;
constexpr double kCaptionHeight = 110;
constexpr double kStripWidth = 10;

const QColor kCaptionTextColour { 0xFF, 0xFF, 0xFF };
const QColor kPageColour { 0x22, 0x22, 0x22 };

} // namespace

// Caption

FootBriefView::FootBriefView(const QRectF &frame) : ui::View(frame)
{
    setBackgroundColor(Qt::transparent);
    const double w = frame.width();
    // These frames are only a start; loadContentWithTitle lays out the title, counter and brief
    // again from the view's width each time.
    m_titleLabel = new ui::Label(QRectF(10, 0, w - 75, 17));
    m_titleLabel->setFont(ui::Font::systemFont(16));
    m_titleLabel->setTextColor(kCaptionTextColour);
    m_titleLabel->setNumberOfLines(1);
    m_titleLabel->setBackgroundColor(Qt::transparent);
    addSubview(m_titleLabel);

    // Right-aligned 10 points in from the right edge; loadContentWithTitle recomputes its width
    // from the counter text.
    m_pageLabel = new ui::Label(QRectF(w - 40, 10, 30, 13));
    m_pageLabel->setFont(ui::Font::systemFont(13));
    m_pageLabel->setTextColor(kCaptionTextColour);
    m_pageLabel->setNumberOfLines(1);
    m_pageLabel->setTextAlignment(ui::TextAlignment::Right);
    m_pageLabel->setBackgroundColor(Qt::transparent);
    addSubview(m_pageLabel);

    m_briefLabel = new ui::ScrollView(QRectF(3, 17, w, 50));
    m_briefLabel->setBackgroundColor(Qt::transparent);
    m_briefLabel->setShowsHorizontalScrollIndicator(false);
    // Starts at height 0 and gets the measured text height in loadContentWithTitle; 0 lines lets
    // the brief wrap to any length.
    m_briefText = new ui::Label(QRectF(0, 0, w, 0));
    m_briefText->setFont(ui::Font::systemFont(13));
    m_briefText->setTextColor(theme::lightText());
    m_briefText->setNumberOfLines(0);
    m_briefText->setBackgroundColor(Qt::transparent);
    m_briefLabel->addSubview(m_briefText);
    addSubview(m_briefLabel);
}

void FootBriefView::loadContentWithTitle(const QString &title, const QString &pages, const QString &brief)
{
    const double w = width();
    m_titleLabel->setFrame(QRectF(10, 10, w - 48, 16));
    m_titleLabel->setText(title);
    const QRectF titleFrame = m_titleLabel->frame();
    // The brief box starts 6 points below the title: the title spans y 10 to 26, so the box starts
    // at y 32.
    m_briefLabel->setFrame(QRectF(3, titleFrame.bottom() + 6, w - 5, 50));

    const QFont small = ui::Font::systemFont(13);
    // The counter is measured on one line and at most 60 wide, then placed at x = w − 10 − width,
    // so its right edge stays at w − 10 whatever the count.
    const double pageWidth = ui::Label::measure(pages, small, 60, 1).width();
    QRectF pageFrame = m_pageLabel->frame();
    pageFrame.setX(w - 10 - pageWidth);
    pageFrame.setWidth(pageWidth);
    m_pageLabel->setFrame(pageFrame);
    m_pageLabel->setText(pages);

    m_briefText->setText(brief);
    const double boxWidth = m_briefLabel->width();
    const double textHeight = ui::Label::measure(brief, small, boxWidth).height();
    m_briefText->setFrame(QRectF(0, 0, boxWidth, textHeight));
    // The box starts at 80 high; the branch below decides whether it shrinks and scrolls.
    QRectF box = m_briefLabel->frame();
    box.setHeight(80);
    m_briefLabel->setFrame(box);
    m_briefLabel->setScrollEnabled(true);
    m_briefLabel->setShowsVerticalScrollIndicator(false);
    // Text plus a 16-point margin over 70 shrinks the box to 55 and lets it scroll with an
    // indicator. For example, 60 points of text gives 76 and scrolls, while 40 gives 56 and stays
    // a fixed 80-high box.
    if (textHeight + 16 > 70) {
        box.setHeight(55);
        m_briefLabel->setFrame(box);
        m_briefLabel->setScrollEnabled(true);
        m_briefLabel->setShowsVerticalScrollIndicator(true);
    } else {
        m_briefLabel->setScrollEnabled(false);
    }
    // The content size matches the text, so the scroll range is the text height less the box
    // height, and each new picture's brief starts at the top.
    m_briefLabel->setContentSize(QSizeF(boxWidth, textHeight));
    m_briefLabel->setContentOffset(QPointF(0, 0));
}

// Backdrop

EasyAlbumBgView::EasyAlbumBgView(const QRectF &frame) : ui::View(frame)
{
    setBackgroundColor(Qt::transparent);
    // The backdrop and its image take no touches, so taps fall through to the layers below.
    setUserInteractionEnabled(false);
    m_bgImageView = new ui::ImageView(QRectF(0, 0, frame.width(), frame.height()));
    m_bgImageView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    // The 2-point side caps keep the mask's edges when the image is stretched to any width.
    m_bgImageView->setImage(TopBar::packagedImage(QStringLiteral("photo-description-bgmasker.png"))
                                .resizableImage(ui::EdgeInsets { 0, 2, 0, 2 }));
    m_bgImageView->setBackgroundColor(Qt::transparent);
    m_bgImageView->setUserInteractionEnabled(false);
    addSubview(m_bgImageView);
}

// Screen

DetailsImageViewController::DetailsImageViewController() = default;

DetailsImageViewController::~DetailsImageViewController()
{
    // The browser's view is taken off its parent only when it was loaded, before the browser
    // itself is released.
    if (m_browser && m_browser->isViewLoaded())
        m_browser->view()->setParent(nullptr);
    m_browser.reset();
}

DemoPhoto *DetailsImageViewController::photo(int index) const
{
    // Gives nullptr for any index outside the list, including the negative value that a too-large
    // unsigned index becomes.
    return index >= 0 && index < int(m_photoDataSource.size()) ? m_photoDataSource[size_t(index)].get() : nullptr;
}

void DetailsImageViewController::viewDidLoad()
{
    DetailCommonViewController::viewDidLoad();
    // commentClick passes this id string to the comment list.
    setIdString(moduleId());
    configureTopBar(TopBar::Kind::PlainView);
    ui::View *root = view();
    root->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    ui::View *top = topBar().view();
    if (top)
        top->setBackgroundPattern(TopBar::packagedImage(QStringLiteral("photo_navbar_masker1.png")));
    addTopButtons();

    root->setBackgroundColor(kPageColour);
    m_selectRow = 0;
    m_isShow = true;

    const double w = root->width();
    const double h = root->height();
    // Both bottom layers are pinned to the bottom edge: with h = 667, the backdrop starts at y 508
    // and the caption background at y 577.
    m_easyAlbumBgView = new EasyAlbumBgView(QRectF(0, h - kBackdropHeight, w, kBackdropHeight));
    m_footBriefViewBg = new ui::View(QRectF(0, h - kCaptionBackgroundHeight, w, kCaptionBackgroundHeight));
    m_footBriefViewBg->setUserInteractionEnabled(true);
    m_footBriefViewBg->setBackgroundPattern(TopBar::packagedImage(QStringLiteral("photo-description-bgmasker.png")));
    m_footBriefView = new FootBriefView(QRectF(0, 0, w, kCaptionHeight));
    // Stays hidden until showImage finds at least one picture.
    m_footBriefView->setHidden(true);
    m_footBriefViewBg->addSubview(m_footBriefView);

    // Transparent 10-point strips on both edges sit above the browser and take touches there.
    auto *leftStrip = new ui::View(QRectF(0, 0, kStripWidth, h));
    auto *rightStrip = new ui::View(QRectF(w - kStripWidth, 0, kStripWidth, h));
    for (ui::View *strip : { leftStrip, rightStrip }) {
        strip->setBackgroundColor(Qt::transparent);
        strip->setUserInteractionEnabled(true);
    }

    // The screen is passed in both places, as the browser's data source and as its delegate.
    m_browser = std::make_unique<ZVPhotoBrowser>(this, this);
    m_browser->view()->setFrame(root->bounds());
    m_browser->view()->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_browser->setWantsFullScreenLayout(false);

    // The order of adding sets the stacking: browser at the bottom, then backdrop, caption
    // background and strips, with the top bar brought to the front last so its buttons stay above
    // everything.
    root->addSubview(m_browser->view());
    root->addSubview(m_easyAlbumBgView);
    root->addSubview(m_footBriefViewBg);
    root->addSubview(rightStrip);
    root->addSubview(leftStrip);
    if (top)
        root->bringSubviewToFront(top);

    // The loading indicator shows until showImage clears the load state or the request reports a
    // failure.
    loadState().showLoadingBelow(m_browser->view());
    requestImageSet();
}

void DetailsImageViewController::addTopButtons()
{
    ui::View *top = topBar().view();
    if (!top)
        return;
    // The top bar's own right button is removed so the buttons below take its place.
    if (ui::Button *right = topBar().rightButton())
        right->removeFromSuperview();
    struct Spec {
        double offset;
        const char *normal;
        const char *highlighted;
        std::function<void(ui::Button *)> action;
    };
    std::vector<Spec> specs {
        { 49, "bv_nav_comment_nor.png", "bv_nav_comment_pre.png", [this](ui::Button *) { commentClick(); } },
        { 93, "bv_nav_share_nor.png", "bv_nav_share_pre.png", [this](ui::Button *) { shareClick(); } },
        { 137, "bv_nav_download_nor.png", "bv_nav_download_pre.png", [this](ui::Button *) { downLoadImageClick(); } },
    };
    if (Json_Decoder::isSystemHasCollect())
        specs.push_back({ 181, "bv_nav_favor_nor.png", "bv_nav_favor_pre.png",
                          [this](ui::Button *sender) { collectClick(sender); } });
    // Each 44-point button sits at w − offset along the bottom 44 points of the top bar: with w =
    // 375, comment is at 326, share at 282, download at 238 and favourite at 194.
    const double w = view()->width();
    for (const Spec &spec : specs) {
        auto *button = new ui::Button(QRectF(w - spec.offset, top->height() - 44, 44, 44));
        button->setImageEdgeInsets(ui::EdgeInsets { 11, 11, 11, 11 });
        button->setImage(TopBar::packagedImage(QLatin1String(spec.normal)));
        button->setImage(TopBar::packagedImage(QLatin1String(spec.highlighted)), ui::ControlStateHighlighted);
        button->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleTopMargin | ui::FlexibleBottomMargin);
        button->setObjectName(QLatin1String(spec.normal));
        // Offset 181 marks the favourite button, which gets its tag and selected image and is kept
        // for refreshFavouriteButton.
        if (spec.offset == 181) {
            button->setTag(kFavouriteTag);
            button->setImage(TopBar::packagedImage(QStringLiteral("bv_nav_favor_selected.png")), ui::ControlStateSelected);
            m_favouriteButton = button;
        }
        // The action is copied because spec lives in specs, which ends with this method while the
        // button keeps its handler.
        auto action = spec.action;
        button->onTouchUpInside = [button, action] { action(button); };
        top->addSubview(button);
    }
}

void DetailsImageViewController::viewWillAppear(bool animated)
{
    DetailCommonViewController::viewWillAppear(animated);
    // The screen draws its own top bar.
    if (ui::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    if (m_browser)
        m_browser->viewWillAppear(animated);
    if (AppDelegate *app = AppDelegate::shared()) {
        // The app's style is kept so viewWillDisappear can put it back; the dark page needs light
        // content.
        m_defaultStatusBarStyle = int(app->statusBarStyle());
        if (app->statusBarStyle() != AppDelegate::StatusBarStyle::LightContent)
            app->setStatusBarStyle(AppDelegate::StatusBarStyle::LightContent);
    }
    // The observer is reset in viewWillDisappear, so orientation is tracked only while the screen
    // is showing.
    m_orientationObserver = platform::NotificationCenter::defaultCenter().addObserver(
        platform::Device::OrientationDidChangeNotification,
        platform::guard(this, [this](const platform::Notification &) { deviceOrientationDidChange(); }));
}

void DetailsImageViewController::viewDidAppear(bool animated)
{
    DetailCommonViewController::viewDidAppear(animated);
    if (m_browser)
        m_browser->viewDidAppear(animated);
    // Reapplies the last status-bar orientation, so coming back while in landscape keeps the
    // status bar turned.
    if (AppDelegate *app = AppDelegate::shared())
        app->setStatusBarOrientation(m_lastStatusBarOrientation);
}

void DetailsImageViewController::viewWillDisappear(bool animated)
{
    if (m_browser)
        m_browser->viewWillDisappear(animated);
    m_orientationObserver.reset();
    if (AppDelegate *app = AppDelegate::shared()) {
        // The style is restored only when one was recorded and it has since changed; orientation
        // always goes back to portrait.
        if (m_defaultStatusBarStyle && int(app->statusBarStyle()) != *m_defaultStatusBarStyle)
            app->setStatusBarStyle(AppDelegate::StatusBarStyle(*m_defaultStatusBarStyle));
        app->setStatusBarOrientation(platform::Device::Orientation::Portrait);
    }
    DetailCommonViewController::viewWillDisappear(animated);
}

void DetailsImageViewController::reloadLocalViewData()
{
    requestImageSet();
}

void DetailsImageViewController::requestImageSet()
{
    // The detail address plus the detail id, percent-encoded through QUrl.
    const QString address =
        QString::fromUtf8(QUrl(BVHttp::getHttpDetailUrl() + detailIdStr()).toEncoded());
    m_request = KWRequest::sharedRequestInstance().request(
        address, QStringLiteral("GET"), QJsonObject(), ReplyRule::CodeOptional,
        [this](const ReplyEnvelope &reply, const HttpError &error) {
            // Any earlier failure view is cleared before each outcome below.
            loadState().hideFailed();
            if (error.isError()) {
                notice().showNetworkError();
                loadState().showFailed(view());
                return;
            }
            // An absent reply leaves the screen as it is, the loading state included.
            if (reply.kind == ReplyEnvelope::Kind::Absent)
                return;
            if (!reply.isSuccess()) {
                notice().show(reply.msgOr(QStringLiteral("网络连接错误")), QString());
                // An error reply that is still an object only shows its message; other error
                // replies also show the failed view.
                if (!reply.isObject())
                    loadState().showFailed(view());
                return;
            }
            if (!reply.data.isObject()) {
                notice().show(QStringLiteral("网络连接错误"), QStringLiteral("请检查网络链接后重试"));
                loadState().showFailed(view());
                return;
            }
            // Each reply builds a new model that replaces the old one, so the appending in
            // modelWithDic never doubles the pictures.
            auto model = std::make_shared<DetailsImageModel>();
            model->modelWithDic(reply.data.toObject());
            m_detailsModel = model;
            showImage();
            // The favourite state can be looked up only once the set's rid is known.
            refreshFavouriteButton();
        });
}

void DetailsImageViewController::showImage()
{
    // The photo list is rebuilt from the pictures, each requested at width 640.
    m_photoDataSource.clear();
    for (const auto &picture : m_detailsModel->dataArray) {
        const QString url = CommonFun::setImageUrl(picture->hostSring, picture->dirString, picture->filePathSring,
                                                   picture->fileString, QSizeF(640, 0));
        m_photoDataSource.push_back(std::make_unique<DemoPhoto>(QUrl(url)));
    }
    // A fresh set always opens on its first picture.
    m_selectRow = 0;
    if (!m_photoDataSource.empty()) {
        fillCaption();
        // viewWillAppear is sent to the browser whether or not there are pictures; viewDidAppear
        // is sent only when there are some.
        m_browser->viewWillAppear(false);
        m_browser->viewDidAppear(false);
        m_footBriefView->setHidden(false);
    } else {
        m_browser->viewWillAppear(false);
        m_footBriefView->setHidden(true);
    }
    loadState().clear();
}

void DetailsImageViewController::layoutCaption(const QRectF &frame)
{
    m_footBriefView->setFrame(frame);
    // The frame is applied first, so a caption hidden for lack of pictures already has the right
    // size when data arrives.
    if (!m_detailsModel || m_detailsModel->dataArray.isEmpty()) {
        m_footBriefView->setHidden(true);
        return;
    }
    fillCaption();
}

void DetailsImageViewController::deviceOrientationDidChange()
{
    using Orientation = platform::Device::Orientation;
    const Orientation orientation = platform::Device::current().orientation();
    const Orientation previous = m_lastOrientation;
    // Updated before the loaded check, so a turn made before the view loads still counts as the
    // previous orientation.
    m_lastOrientation = orientation;
    if (!m_browser || !isViewLoaded())
        return;
    ui::View *root = view();
    const double w = root->width();
    const double h = root->height();
    ui::View *browserView = m_browser->view();
    ui::View *top = topBar().view();
    // A layer turned a quarter: its bounds are the strip's long side by its depth, its centre
    // where the strip lies on the screen.
    auto place = [](ui::View *layer, const QSizeF &turnedSize, const QPointF &centre, double degrees) {
        layer->setTransform(QTransform().rotate(degrees));
        layer->setBounds(QRectF(QPointF(0, 0), turnedSize));
        layer->setCenter(centre);
    };
    if (platform::Device::isLandscape(orientation)) {
        const bool right = orientation == Orientation::LandscapeRight;
        const double degrees = right ? -90 : 90;
        // Turned right, the backdrop lies along the right edge: its centre x is 375 − 159 + 79.5 =
        // 295.5 with w = 375. Turned left, its centre x is 79.5.
        const double backdropX = right ? w - kBackdropHeight : 0;
        const double captionX = right ? w - kCaptionBackgroundHeight : 0;
        ui::animate(kRotationDuration, [=, this] {
            place(browserView, QSizeF(h, w), QPointF(w / 2, h / 2), degrees);
            place(m_easyAlbumBgView, QSizeF(h, kBackdropHeight), QPointF(backdropX + kBackdropHeight / 2, h / 2), degrees);
            place(m_footBriefViewBg, QSizeF(h, kCaptionBackgroundHeight),
                  QPointF(captionX + kCaptionBackgroundHeight / 2, h / 2), degrees);
        });
        // The status bar takes the opposite landscape value from the device, and it is recorded so
        // viewDidAppear can reapply it.
        m_lastStatusBarOrientation = right ? Orientation::LandscapeLeft : Orientation::LandscapeRight;
        if (AppDelegate *app = AppDelegate::shared())
            app->setStatusBarOrientation(m_lastStatusBarOrientation);
        if (top)
            top->setHidden(true);
        // The turned caption is as wide as the screen's height and as deep as the caption
        // background.
        layoutCaption(QRectF(0, 0, h, kCaptionBackgroundHeight));
        return;
    }
    // A portrait event counts only after a non-portrait one; portrait after portrait leaves the
    // layout alone.
    if (orientation != Orientation::Portrait || previous == Orientation::Portrait)
        return; // upside down, face up, face down and unknown change nothing
    // The identity transforms are set first, then the frames that viewDidLoad gave these layers.
    auto restore = [=, this] {
        for (ui::View *layer : { browserView, static_cast<ui::View *>(m_easyAlbumBgView), m_footBriefViewBg })
            layer->setTransform(QTransform());
        browserView->setFrame(root->bounds());
        m_easyAlbumBgView->setFrame(QRectF(0, h - kBackdropHeight, w, kBackdropHeight));
        m_footBriefViewBg->setFrame(QRectF(0, h - kCaptionBackgroundHeight, w, kCaptionBackgroundHeight));
    };
    m_lastStatusBarOrientation = Orientation::Portrait;
    if (AppDelegate *app = AppDelegate::shared())
        app->setStatusBarOrientation(m_lastStatusBarOrientation);
    // The restore runs animated, then again over 0.5 seconds when that animation finishes; the
    // finished flag is not used.
    ui::animate(kRotationDuration, restore, platform::guard(this, [restore](bool) { ui::animate(0.5, restore); }));
    if (top)
        top->setHidden(false);
    // Back in portrait, the caption is laid out w wide and 110 high.
    layoutCaption(QRectF(0, 0, w, kCaptionHeight));
}

void DetailsImageViewController::fillCaption()
{
    if (!m_detailsModel || m_detailsModel->dataArray.isEmpty())
        return;
    const int count = int(m_detailsModel->dataArray.size());
    // The stored index is clamped: with 12 pictures and m_selectRow at 15, row is 11 and the
    // counter reads "12/12".
    const int row = std::clamp(m_selectRow, 0, count - 1);
    m_footBriefView->loadContentWithTitle(m_detailsModel->nameString, QStringLiteral("%1/%2").arg(row + 1).arg(count),
                                          m_detailsModel->dataArray[row]->briefString);
}

unsigned DetailsImageViewController::numberOfPhotosInPhotoBrowser(ZVPhotoBrowser &)
{
    return unsigned(m_photoDataSource.size());
}

ZVPhoto *DetailsImageViewController::photoAtIndex(ZVPhotoBrowser &, unsigned index)
{
    return photo(int(index));
}

void DetailsImageViewController::photoBrowserDidChangedToPageAtIndex(ZVPhotoBrowser &, unsigned index)
{
    if (!m_detailsModel || m_detailsModel->dataArray.isEmpty())
        return;
    // The index is stored unclamped; every reader clamps it.
    m_selectRow = int(index);
    fillCaption();
}

void DetailsImageViewController::didsingleTapRecognizerTouched()
{
    // The target alpha is 0 while the layers are shown. The QPointer list lets the animation skip
    // any layer destroyed before it runs.
    const qreal alpha = m_isShow ? 0 : 1;
    QList<QPointer<ui::View>> layers { m_footBriefView, m_easyAlbumBgView, m_footBriefViewBg, topBar().view() };
    ui::animate(kCaptionFade, [layers, alpha] {
        for (const QPointer<ui::View> &layer : layers) {
            if (layer)
                layer->setAlpha(alpha);
        }
    });
    // The flag flips at once, not when the fade ends, so a second tap reverses the fade.
    m_isShow = !m_isShow;
}

QString DetailsImageViewController::currentFullSizeUrl() const
{
    if (!m_detailsModel || m_detailsModel->dataArray.isEmpty())
        return {};
    // The same clamp as fillCaption, so the address always belongs to a picture in the set.
    const int row = std::clamp(m_selectRow, 0, int(m_detailsModel->dataArray.size()) - 1);
    const DetailsImage &picture = *m_detailsModel->dataArray[row];
    return CommonFun::setImageUrl(picture.hostSring, picture.dirString, picture.filePathSring, picture.fileString,
                                  QSizeF(0, 0));
}

void DetailsImageViewController::downLoadImageClick()
{
    if (platform::Reachability::shared().status() == platform::Reachability::Status::NotReachable) {
        notice().showNetworkError();
        return;
    }
    // A tap within kSaveGuard seconds of the last one is ignored. The timer starts before the
    // empty check, so a tap with no data starts it too.
    if (m_touchTimer.isPending())
        return;
    m_touchTimer = platform::Scheduler::instance().after(kSaveGuard, [] {});
    if (!m_detailsModel || m_detailsModel->dataArray.isEmpty()) {
        notice().show(QStringLiteral("没有可保存数据"), QString());
        return;
    }
    // One HUD is made and reused; if it has been destroyed, the QPointer is null and a new one is
    // made.
    if (!m_hud)
        m_hud = new ui::HUD(view());
    m_hud->setLabelText(QStringLiteral("开始下载"));
    m_hud->setDetailsLabelText(QString());
    if (!m_hud->superview())
        view()->addSubview(m_hud);
    m_hud->show(true);

    screenkit::imageDownloader().downloadImage(currentFullSizeUrl(), platform::guard(this, [this](const QImage &image, HttpError *, bool) {
        // An empty image counts as a failed download: the HUD is hidden and no save is tried.
        if (image.isNull()) {
            if (m_hud)
                m_hud->hide(true);
            notice().showNetworkError();
            return;
        }
        platform::vendor::PhotoLibrary::current().saveImage(image, platform::guard(this, [this](std::optional<QString> error) {
            if (m_hud)
                m_hud->hide(true);
            // A save error text, when present, gives the failure message; otherwise the picture is
            // reported as saved.
            notice().show(error ? QStringLiteral("图片保存失败,请打开隐私设置") : QStringLiteral("图片已保存到相册"),
                                QString());
        }));
    }));
}

std::optional<QString> DetailsImageViewController::changeImageUrl(const QString &url, const QString &size)
{
    // Path components as the system splits them: "scheme:", the host, then each segment.
    const int schemeEnd = url.indexOf(QStringLiteral("://"));
    // A missing "://", or one at the very start, gives none.
    if (schemeEnd <= 0)
        return std::nullopt;
    QStringList components { url.left(schemeEnd + 1) };
    // Empty segments are skipped, so doubled slashes collapse.
    components += url.mid(schemeEnd + 3).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const int n = int(components.size());
    if (n < 5)
        return std::nullopt;
    QString result = components[0] + QLatin1Char('/');
    for (int i = 1; i <= n - 4; ++i)
        result += QLatin1Char('/') + components[i];
    result += QLatin1Char('/') + size;
    for (int i = n - 3; i < n; ++i)
        result += QLatin1Char('/') + components[i];
    return result;
}

void DetailsImageViewController::shareClick()
{
    if (!m_detailsModel)
        return;
    const QString title = m_detailsModel->nameString;
    const QString brief = QStringLiteral("%1 分享自 %2 客户端").arg(title, platform::AppInfo::current().displayName());
    // An empty or too-short address gives none, and the set is then shared with an empty QVariant
    // as its image.
    const std::optional<QString> image = changeImageUrl(currentFullSizeUrl(), QStringLiteral("%1x").arg(640));
    sharing().show(title, brief, m_detailsModel->contentUrl, image ? QVariant(*image) : QVariant());
}

void DetailsImageViewController::commentClick()
{
    // A missing model, or a "commentOpen" whose integer value is 0 (non-numeric text included),
    // counts as closed.
    if (!m_detailsModel || m_detailsModel->iscomment.toInt() == 0) {
        notice().show(QStringLiteral("评论已关闭"), QString());
        return;
    }
    commenting().pushList(m_detailsModel->rid, idString());
}

void DetailsImageViewController::collectClick(ui::Button *sender)
{
    if (!m_detailsModel || !sender)
        return;
    // The message is always shown; the button is refreshed only on success.
    auto result = [this](int status, const QString &message) {
        notice().show(message, QString());
        if (status == CommonFun::Succeeded)
            refreshFavouriteButton();
    };
    // The current selected state is passed to toggle. The last callback builds the favourite
    // record from the set's rid, name and brief and each picture's four address parts, then passes
    // it on with the callback it was given.
    m_favourite.toggle(this, m_detailsModel->rid, sender->isSelected(), result, [this](CommonFun::ResultBlock added) {
        CommonFun::PhotosFavourite photos;
        photos.rid = m_detailsModel->rid;
        photos.nameString = m_detailsModel->nameString;
        photos.briefString = m_detailsModel->briefString;
        for (const auto &picture : m_detailsModel->dataArray)
            photos.dataArray.append({ picture->hostSring, picture->dirString, picture->filePathSring, picture->fileString });
        CommonFun::favouritePhotos(photos, std::move(added));
    });
}

void DetailsImageViewController::refreshFavouriteButton()
{
    // The button pointer may be null when the system keeps no favourites and no favourite button
    // was made.
    if (m_detailsModel)
        m_favourite.showOn(m_favouriteButton, m_detailsModel->rid);
}
