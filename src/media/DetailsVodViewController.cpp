/*
 * Builds the video detail screen and runs its load flow. Loading builds the top and bottom bars
 * and then fetches the detail reply. A usable reply fills the shared model, and from it the
 * comment count, the favourite state and a scroll page are made; the page holds the embedded
 * player, the poster over it and the text labels. Tapping play hides the poster, gives the stream
 * URL to the player and allows rotation. The player reports embedded or full-screen style through
 * the delegate, and this controller moves the player's view between the page and the root view to
 * match.
 */
#include "media/DetailsVodViewController.h"

#include "core/Theme.h"
#include "media/KWMoviePlayerViewController.h"

#include "core/common/CommonFun.h"
#include "core/config/Json_Decoder.h"
#include "core/config/UIImageExtend.h"
#include "core/image/KWImageDownloader.h"
#include "core/net/BVHttp.h"
#include "core/net/KWRequest.h"
#include "core/net/UrlCoding.h"
#include "core/session/MemberSession.h"
#include "shell/AppDelegate.h"
#include "shell/ScreenKit.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/AppInfo.h"
#include "platform/navigation/NavigationController.h"
#include "platform/runtime/Guard.h"
#include "platform/storage/Json.h"
#include "platform/text/Font.h"
#include "platform/views/Animation.h"
#include "platform/views/ScrollView.h"

namespace {

// The hairline drawn under the date and source line; addTexts draws it only when the brief is not
// empty.
const QColor kRuleColour { 0xDE, 0xDE, 0xDE };
const QColor kBriefTextColour { 0x00, 0x00, 0x00 };

} // namespace

DetailsVodViewController::DetailsVodViewController() = default;

DetailsVodViewController::~DetailsVodViewController()
{
    // The player's view belongs to the page; the player goes first so it never outlives it.
    // The player tells its delegate nothing while it goes.
    if (m_mediaPlayerController) {
        // isViewLoaded is checked first, so a player whose view was never made is not asked for
        // view() here.
        if (m_mediaPlayerController->isViewLoaded())
            m_mediaPlayerController->view()->setParent(nullptr);
        m_mediaPlayerController.reset();
    }
}

QString DetailsVodViewController::videoAddress(const QString &detailId)
{
    // The id is encoded as one URL component and then appended to the detail base URL taken from
    // BVHttp.
    return BVHttp::getHttpDetailUrl() + QString::fromLatin1(UrlCoding::encodeComponent(detailId));
}

QString DetailsVodViewController::posterAddress(const DetailsVodModel &model, int width)
{
    // The chained arg calls fill the lowest free markers in turn. For example, host "h/", dir
    // "d/", width 320, path "p/" and name "n.jpg" give "h/d/640x480/p/n.jpg". The height segment
    // stays 480 whatever the width is.
    return QStringLiteral("%1%2%3x%4/%5%6")
        .arg(model.mdlPicHost, model.mdlPicDir)
        .arg(width * 2)
        .arg(480)
        .arg(model.mdlPicFilePath, model.mdlPicFileName);
}

QString DetailsVodViewController::videoUrl(const DetailsVodModel &model)
{
    // Only one slash is added, after the host; dir, file path and file name are joined as they
    // are, so they must carry their own separators.
    return QStringLiteral("%1/%2%3%4").arg(model.mdlVodHost, model.mdlVodDir, model.mdlVodFilePath, model.mdlVodFileName);
}

QString DetailsVodViewController::placeholderName(int width)
{
    // For example, width 320 gives "640x480.png", the same size segment that posterAddress puts
    // into the poster URL.
    return QStringLiteral("%1x%2.png").arg(width * 2).arg(480);
}

ui::InterfaceOrientations DetailsVodViewController::supportedInterfaceOrientations() const
{
    // Until play has been tapped only portrait is offered. Together with shouldAutorotate
    // returning m_hasClickPlay, this keeps the detail page upright until there is a video to turn.
    if (!m_hasClickPlay)
        return ui::InterfaceOrientationPortrait;
    return ui::InterfaceOrientationPortrait | ui::InterfaceOrientationLandscapeLeft
        | ui::InterfaceOrientationLandscapeRight;
}

void DetailsVodViewController::viewDidLoad()
{
    DetailCommonViewController::viewDidLoad();
    configureDetailTop();
    showNewDipView();
    if (ui::View *top = topBar().view())
        loadState().showLoadingBelow(top);
    requestNewsContent();
}

void DetailsVodViewController::viewWillAppear(bool animated)
{
    DetailCommonViewController::viewWillAppear(animated);
    if (AppDelegate *app = AppDelegate::shared())
        app->setStatusBarHidden(false);
    if (ui::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    // Appearance is forwarded only to a player that has become this controller's child. Before
    // that, configureInfoView sends the player its own viewWillAppear.
    if (m_mediaPlayerController && m_mediaPlayerController->parentViewController() == this)
        m_mediaPlayerController->viewWillAppear(animated);
}

void DetailsVodViewController::viewWillDisappear(bool animated)
{
    view()->setTransform(QTransform());
    if (AppDelegate *app = AppDelegate::shared())
        app->setStatusBarHidden(false);
    // The player pauses and stops its timers while the screen is away, so it tells nothing.
    if (m_mediaPlayerController)
        m_mediaPlayerController->viewWillDisappear(animated);
    // The base class runs last here, after the player has been told, while viewWillAppear calls
    // the base class first.
    DetailCommonViewController::viewWillDisappear(animated);
}

void DetailsVodViewController::reloadLocalViewData()
{
    // A reload only repeats the request; a usable reply rebuilds the page and the player through
    // configureInfoView.
    requestNewsContent();
}

void DetailsVodViewController::requestNewsContent()
{
    loadState().showLoading(view());
    // The handle is kept in m_contentRequest, and each call overwrites it. The reply is sorted in
    // this order: a transport error or a non-object reply, then an absent body, then a server
    // error, then success.
    m_contentRequest = KWRequest::sharedRequestInstance().request(
        videoAddress(detailIdStr()), QStringLiteral("GET"), QJsonObject(), ReplyRule::CodeOptional,
        [this](const ReplyEnvelope &reply, const HttpError &error) {
            // Loading is cleared before any branch, so each outcome below only has to set its own
            // state.
            loadState().clear();
            // A reply object this screen cannot read is the same as a broken transport.
            if (error.isError() || reply.kind == ReplyEnvelope::Kind::NotObject) {
                notice().showNetworkError();
                loadState().showFailed(view());
                return;
            }
            if (reply.kind == ReplyEnvelope::Kind::Absent) {
                loadState().showEmpty(view());
                return;
            }
            if (reply.isServerError()) {
                notice().show(reply.msg, QString());
                // On a server error only the message is shown, and whatever page was built before
                // stays on screen.
                return;
            }
            if (!m_detailMdl)
                m_detailMdl = std::make_shared<DetailsVodModel>();
            m_detailMdl->modelWithDic(reply.data.toObject());
            m_commenNumValue = m_detailMdl->mdlCommenNum.toInt();
            // The order matters: the count button and the favourite state read the freshly filled
            // model, and the page is built last from that same model.
            configureNavButtonView();
            refreshCollectButtonState();
            configureInfoView();
        });
}

bool DetailsVodViewController::commentsOpen() const
{
    // Comments count as open only when a model exists and mdlIsComment converts to a non-zero
    // integer; for example 1 opens them and 0 closes them.
    return m_detailMdl && m_detailMdl->mdlIsComment.toInt() != 0;
}

void DetailsVodViewController::showNewDipView()
{
    // The bottom bar is built once, on load. Its comment box goes to dipButttonClick, its
    // favourite button to collectClick and share to shareClick; only the favourite button and the
    // comment box are kept.
    const DetailBottomBar bar = DetailBottomBar::build(
        view(), [this](ui::Button *box) { dipButttonClick(box); },
        [this](ui::Button *favourite) { collectClick(favourite); }, [this] { shareClick(); });
    m_collectBtn = bar.favourite;
    m_commentEntry = bar.commentBox;
}

void DetailsVodViewController::configureNavButtonView()
{
    // While comments are closed nothing is shown. Otherwise the previous count button is handed
    // back, so showCommentCount can update or replace it, and its answer is kept for the next
    // reload.
    if (!commentsOpen())
        return;
    m_commentCountButton = DetailBottomBar::showCommentCount(
        *this, m_commentCountButton, m_commenNumValue, [this](ui::Button *button) { dipButttonClick(button); });
}

void DetailsVodViewController::configureInfoView()
{
    // Nothing is built without a model. Each call tears down the old player and page and builds
    // fresh ones from the current model.
    if (!m_detailMdl)
        return;
    const DetailsVodModel &model = *m_detailMdl;
    ui::View *root = view();
    ui::View *top = topBar().view();

    // A reload builds a new page and a new player.
    if (m_mediaPlayerController) {
        if (m_mediaPlayerController->isViewLoaded())
            m_mediaPlayerController->view()->setParent(nullptr);
        m_mediaPlayerController.reset();
    }
    if (m_infoScrollerView) {
        m_infoScrollerView->removeFromSuperview();
        // deleteLater defers the old page's deletion until control returns to the event loop.
        m_infoScrollerView->deleteLater();
    }

    auto *page = new ui::ScrollView(QRectF(0, 0, root->width(), root->height()));
    page->setBackgroundColor(Qt::transparent);
    page->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    // The page goes beneath the top bar only when the top bar is a direct child of the root, so
    // the bar keeps drawing over the scrolling content.
    if (top && top->superview() == root)
        root->insertSubviewBelow(page, top);
    else
        root->addSubview(page);
    m_infoScrollerView = page;

    const int w = int(root->width());
    // When there is no top bar, 64 is used as its height.
    const double topHeight = top ? top->height() : 64;
    // The player spans the full width directly under the top bar. For example, width 375 and top
    // 64 give the frame (0, 64, 375, 240).
    const QRectF playerFrame(0, topHeight, w, kPlayerHeight);

    // The player starts with an empty URL; the stream is only set in playVideo. This controller is
    // passed as the player's parent.
    m_mediaPlayerController = std::make_unique<KWMoviePlayerViewController>(playerFrame, QUrl(), 0, this);
    m_mediaPlayerController->alwaysHideShare(true);
    m_mediaPlayerController->alwaysHideComment(true);
    m_mediaPlayerController->setDelegate(this);
    page->addSubview(m_mediaPlayerController->view());
    // The page is already on screen: the player starts following the device and its stream now.
    m_mediaPlayerController->viewWillAppear(false);
    m_mediaPlayerController->setContentTitle(model.mdlTitle);

    // The poster is added after the player's view, so it covers the player until play is tapped.
    addPoster(*page, playerFrame);
    // A content width of 1 never exceeds the page width; the content height is whatever addTexts
    // returns.
    page->setContentSize(QSizeF(1, addTexts(*page, playerFrame.bottom())));
}

void DetailsVodViewController::addPoster(ui::ScrollView &page, const QRectF &playerFrame)
{
    const int w = int(playerFrame.width());
    // The poster takes exactly the player's frame. It starts with the packaged placeholder for
    // this width, and the downloaded picture replaces it when it arrives.
    auto *poster = new ui::ImageView(playerFrame);
    poster->setBackgroundColor(Qt::transparent);
    poster->setContentMode(ui::ContentMode::ScaleAspectFill);
    poster->setClipsToBounds(true);
    poster->setImage(TopBar::packagedImage(placeholderName(w)));
    poster->setUserInteractionEnabled(true);
    page.addSubview(poster);
    m_indexPic = poster;

    // The requested URL is kept in m_posterRequested, where it can be read back through
    // posterRequested().
    m_posterRequested = posterAddress(*m_detailMdl, w);
    // The QPointer covers a poster removed by a rebuild before its download finishes.
    // platform::guard ties the callback to this controller.
    QPointer<ui::ImageView> guardedPoster = poster;
    screenkit::imageDownloader().downloadImage(
        m_posterRequested,
        platform::guard(this, [guardedPoster](const QImage &image, HttpError *, bool fromCache) {
            if (!guardedPoster || image.isNull())
                return;
            const QSizeF size = guardedPoster->bounds().size();
            // The picture is resized to twice the poster's current bounds.
            guardedPoster->setImage(ui::Image(UIImageExtend::resizeImageWithSize(
                image, QSizeF(size.width() * 2, size.height() * 2))));
            // A picture served from cache appears at once; a fresh download fades in from alpha 0
            // to 1 over kPosterFade (0.8 s).
            if (fromCache)
                return;
            guardedPoster->setAlpha(0);
            ui::animate(kPosterFade, [guardedPoster] {
                if (guardedPoster)
                    guardedPoster->setAlpha(1);
            });
        }));

    auto *play = new ui::Button(QRectF(0, 0, w, kPlayerHeight));
    play->setImage(TopBar::packagedImage(QStringLiteral("bv_item_playicon.png")));
    // The button covers the whole poster, and these fixed insets narrow the icon's area. At width
    // 320 the area is 74 by 119; at other widths only its width changes.
    play->setImageEdgeInsets(ui::EdgeInsets(60, 123, 61, 123));
    play->setObjectName(QStringLiteral("play"));
    play->onTouchUpInside = [this] { playVideo(); };
    poster->addSubview(play);
    m_playButton = play;
}

double DetailsVodViewController::addTexts(ui::ScrollView &page, double top)
{
    // The text width is the page width less 20 on each side.
    const DetailsVodModel &model = *m_detailMdl;
    const double textWidth = page.width() - 40;
    auto *title = new ui::Label(QRectF(20, top + 16, textWidth, 1));
    title->setNumberOfLines(2);
    title->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
    title->setBackgroundColor(Qt::transparent);
    title->setFont(ui::Font::fontWithName(QStringLiteral("Helvetica-Bold"), 18));
    title->setTextColor(theme::headlineText());
    title->setText(model.mdlTitle);
    // The frame is set twice. The first, one point high, only gives the label its width; this one
    // sizes the label to the text measured at that width, at most two lines.
    title->setFrame(QRectF(20, top + 16, textWidth, title->textSize(textWidth).height()));
    page.addSubview(title);
    m_titleLabel = title;

    // The date line sits 10 below the title. The date is 110 wide, and the source starts 14 to its
    // right on the same row.
    auto *time = new ui::Label(QRectF(20, title->frame().bottom() + 10, 110, 13));
    auto *source = new ui::Label(QRectF(time->frame().right() + 14, time->frame().y(), 150, 13));
    for (ui::Label *label : { time, source }) {
        label->setFont(ui::Font::systemFont(11));
        label->setTextColor(theme::secondaryText());
        label->setBackgroundColor(Qt::transparent);
        page.addSubview(label);
    }
    time->setText(model.mdlCreate_time);
    source->setText(model.mdlSource);
    m_timeLabel = time;
    m_sourceLabel = source;

    // The rule under the date line separates it from the brief; without a brief there is neither.
    double contentHeight = 70;
    if (!model.mdlBrief.isEmpty()) {
        auto *rule = new ui::View(QRectF(20, time->frame().bottom() + 10, textWidth, 0.5));
        rule->setBackgroundColor(kRuleColour);
        page.addSubview(rule);
        m_rule = rule;

        auto *brief = new ui::Label(QRectF(20, rule->frame().bottom() + 10, textWidth, 0));
        brief->setBackgroundColor(Qt::transparent);
        brief->setTextColor(kBriefTextColour);
        brief->setLineBreakMode(ui::LineBreakMode::WordWrapping);
        brief->setNumberOfLines(0);
        brief->setLineSpacing(11);
        brief->setFont(ui::Font::systemFont(16));
        brief->setText(model.mdlBrief);
        // The brief is measured the same way, with no line limit, so the label grows to the full
        // text height.
        brief->setFrame(QRectF(20, rule->frame().bottom() + 10, textWidth, brief->textSize(textWidth).height()));
        page.addSubview(brief);
        m_briefLabel = brief;
        // The content ends 70 below the brief; for example, a brief ending at 500 gives a content
        // height of 570.
        contentHeight = brief->frame().bottom() + 70;
    }
    return contentHeight;
}

void DetailsVodViewController::playVideo()
{
    // A tap is ignored until both the model and the player exist.
    if (!m_detailMdl || !m_mediaPlayerController)
        return;
    // This flag is not cleared anywhere in this file, so after the first tap rotation stays
    // allowed for this screen's lifetime.
    m_hasClickPlay = true;
    if (m_indexPic)
        m_indexPic->setHidden(true);
    if (m_playButton)
        m_playButton->setHidden(true);
    // Hiding the poster and the button shows the player's view beneath them. The stream URL is
    // rebuilt from the model on every tap.
    m_mediaPlayerController->setContentURL(QUrl(videoUrl(*m_detailMdl)));
    m_mediaPlayerController->play();
}

void DetailsVodViewController::moviePlayer(KWMoviePlayerViewController *player, int style)
{
    // Callbacks from any player other than the current one are ignored, for example one already
    // replaced by a rebuild.
    if (!player || player != m_mediaPlayerController.get())
        return;
    ui::View *playerView = player->view();
    if (style != 0) {
        // A non-zero style is full screen: the player's view moves onto the root view, out of the
        // scroll page.
        view()->addSubview(playerView);
    } else if (m_infoScrollerView) {
        // Back in embedded style, the player's view goes below the poster when the poster is still
        // in the page, so the earlier order is restored; otherwise it is simply added.
        if (m_indexPic && m_indexPic->superview() == m_infoScrollerView)
            m_infoScrollerView->insertSubviewBelow(playerView, m_indexPic);
        else
            m_infoScrollerView->addSubview(playerView);
    }
    if (ui::NavigationController *navigation = navigationController())
        navigation->setInteractivePopEnabled(style == 0);
}

void DetailsVodViewController::dipButttonClick(ui::Button *sender)
{
    if (sender && m_detailMdl)
        DetailBottomBar::commentTap(*this, sender, m_detailMdl->mdlRid, commentsOpen());
}

void DetailsVodViewController::commentClick()
{
    if (!m_detailMdl)
        return;
    // With comments closed only a notice is shown; otherwise the comment list is pushed for this
    // item's rid and the module id.
    if (!commentsOpen()) {
        notice().show(QStringLiteral("评论已关闭"), QString());
        return;
    }
    commenting().pushList(m_detailMdl->mdlRid, moduleId());
}

void DetailsVodViewController::shareClick()
{
    if (!m_detailMdl)
        return;
    const QString brief =
        QStringLiteral("%1 分享自 %2 客户端").arg(m_detailMdl->mdlTitle, platform::AppInfo::current().displayName());
    sharing().show(m_detailMdl->mdlTitle, brief, m_detailMdl->mdlContentUrl, QVariant());
}

void DetailsVodViewController::collectClick(ui::Button *sender)
{
    if (!m_detailMdl)
        return;
    // Without a logged-in member only a notice is shown and nothing is toggled.
    if (!MemberSession::shared().hasLogined()) {
        notice().show(QString(), QStringLiteral("请登录"));
        return;
    }
    // Every outcome shows the returned message, but the button is refreshed only on
    // CommonFun::Succeeded.
    auto result = [this](int status, const QString &message) {
        notice().show(message, QString());
        if (status == CommonFun::Succeeded)
            refreshCollectButtonState();
    };
    // The button's current selected state says which way to toggle; a null sender counts as not
    // selected. The last lambda builds the favourite record from the model and hands it to
    // favouriteVideo.
    m_favourite.toggle(this, m_detailMdl->mdlRid, sender && sender->isSelected(), result,
                       [this](CommonFun::ResultBlock added) {
                           CommonFun::VideoFavourite video;
                           video.mdlRid = m_detailMdl->mdlRid;
                           video.mdlTitle = m_detailMdl->mdlTitle;
                           video.mdlBrief = m_detailMdl->mdlBrief;
                           video.picture = { m_detailMdl->mdlPicHost, m_detailMdl->mdlPicDir,
                                             m_detailMdl->mdlPicFilePath, m_detailMdl->mdlPicFileName };
                           CommonFun::favouriteVideo(video, std::move(added));
                       });
}

void DetailsVodViewController::refreshCollectButtonState()
{
    // Without a model there is no rid, so the button is left as it is.
    if (m_detailMdl)
        m_favourite.showOn(m_collectBtn, m_detailMdl->mdlRid);
}
