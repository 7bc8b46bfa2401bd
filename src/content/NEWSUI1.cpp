/*
 * Runs a text-article screen. `viewDidLoad` builds the top area, the page view and the bottom bar,
 * then requests the article. The reply fills one shared `ContextModel`, inserts the page view on
 * first arrival, updates the comment count and favourite state, and loads the page or shows the
 * empty state. Page taps are tried against the common handlers first; comment lists and the two
 * rich-text pages are handled here. Favourite toggling, sharing and the more-actions sheet all
 * read the arrived model, and each does nothing while the model is absent.
 */
#include "content/NEWSUI1.h"

#include "content/ArticleMediaTaps.h"
#include "content/RichTextDetailViewController.h"

#include "core/Theme.h"
#include "core/common/CommonFun.h"
#include "core/config/Json_Decoder.h"
#include "core/config/PlistModuleListModel.h"
#include "core/net/BVHttp.h"
#include "core/net/KWRequest.h"
#include "core/net/UrlCoding.h"
#include "core/session/MemberSession.h"

#include "shell/Navigator.h"

#include "platform/controls/Button.h"
#include "platform/device/AppInfo.h"
#include "platform/runtime/Guard.h"
#include "platform/storage/Json.h"

NEWSUI1::NEWSUI1() = default;

NEWSUI1::~NEWSUI1()
{
    // The page joins the view only when an article arrives; one that never did is ours to free.
    if (m_textView && !m_textView->superview())
        delete m_textView.data();
}

// Only a null id gives "Tpl1"; an empty but non-null id goes through the module lookup. An unknown
// module leaves an empty `QJsonValue`, which meets the same `hasValue` check.
std::optional<QString> NEWSUI1::templateIdForModule(const QString &moduleId)
{
    if (moduleId.isNull())
        return QStringLiteral("Tpl1");
    const std::optional<PlistModuleListModel> module = Json_Decoder::get_moduleWithId(moduleId);
    const QJsonValue value = module ? module->modelInitDic().value(QStringLiteral("tplId")) : QJsonValue();
    if (!platform::json::hasValue(value))
        return std::nullopt;
    return platform::json::text(value);
}

// Example: detail id "42" with template "Tpl1" gives the detail base followed by "42?tplId=Tpl1",
// when the encoding leaves those characters as they are.
QString NEWSUI1::articleAddress(const QString &detailId, const std::optional<QString> &tplId)
{
    QString address = BVHttp::getHttpDetailUrl() + QString::fromLatin1(UrlCoding::encodeComponent(detailId));
    if (tplId)
        address += QStringLiteral("?tplId=") + QString::fromLatin1(UrlCoding::encodeComponent(*tplId));
    return address;
}

QString NEWSUI1::shareBrief(const QString &title)
{
    return QStringLiteral("%1 分享自 %2 客户端").arg(title, platform::AppInfo::current().displayName());
}

// The view is sized to the root and resizes with it, but it is not added to the hierarchy here;
// the reply handler inserts it once an article arrives.
KWTextView *NEWSUI1::makeTextView(double marginTop, double marginBottom)
{
    ui::View *root = view();
    auto *textView = new KWTextView(QRectF(0, 0, root->width(), root->height()));
    textView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    textView->setKwTextViewDelegate(this);
    textView->setDetailGloabColor(ArticleMediaTaps::pageColour(topBar().navColorString()));
    textView->setMoudelId(moduleId());
    textView->setMarginTop(marginTop);
    textView->setMarginBottom(marginBottom);
    m_textView = textView;
    return textView;
}

void NEWSUI1::viewDidLoad()
{
    DetailCommonViewController::viewDidLoad();
    configureDetailTop();
    ui::View *top = topBar().view();
    // The page starts under the top bar's bottom edge, or at 64 when there is no top bar view.
    makeTextView(top ? top->frame().bottom() : 64, kPageMarginBottom);
    showNewDipView();
    requestNewsContent();
}

void NEWSUI1::showNewDipView()
{
    const DetailBottomBar bar = DetailBottomBar::build(
        view(), [this](ui::Button *box) { dipButttonClick(box); },
        [this](ui::Button *favourite) { collectClick(favourite); }, [this] { shareClick(); });
    m_favouriteButton = bar.favourite;
}

void NEWSUI1::reloadLocalViewData()
{
    requestNewsContent();
}

void NEWSUI1::requestNewsContent()
{
    // The template id is worked out again on each request, so `tplId()` matches what was last
    // sent.
    m_tplId = templateIdForModule(moduleId());
    loadState().showLoading(view());
    m_contentRequest = KWRequest::sharedRequestInstance().request(
        articleAddress(detailIdStr(), m_tplId), QStringLiteral("GET"), QJsonObject(), ReplyRule::CodeOptional,
        [this](const ReplyEnvelope &reply, const HttpError &error) {
            // Transport failures are left to `replyFailedInTransport`; a true result ends handling
            // here.
            if (replyFailedInTransport(error))
                return;
            if (!reply.isObject()) {
                loadState().showFailed(view());
                return;
            }
            if (reply.isServerError()) {
                notice().show(reply.msg, QString());
                return;
            }
            // The model is created once and refilled on later reloads, so the page view and this
            // screen share the same object.
            if (!m_contextModel)
                m_contextModel = std::make_shared<ContextModel>();
            if (m_textView && !m_textView->superview()) {
                ui::View *top = topBar().view();
                // Going below the top bar keeps the bar drawn over the page; when the bar is not a
                // direct child of the root, the page is simply appended.
                if (top && top->superview() == view())
                    view()->insertSubviewBelow(m_textView, top);
                else
                    view()->addSubview(m_textView);
            }
            m_contextModel->modelWithDict(reply.data);
            // The count is read before `configureNavButtonView`, which shows it.
            m_commentNumValue = int(platform::json::integerValue(m_contextModel->commNum));
            configureNavButtonView();
            refreshCollectButtonState();
            // An article with an empty body shows the empty state and does not load the page.
            if (!m_contextModel->htmlPageContent.isEmpty()) {
                if (m_textView)
                    m_textView->loadTextData(m_contextModel);
            } else {
                loadState().showEmpty(view());
            }
        });
}

bool NEWSUI1::commentsOpen() const
{
    // Without an arrived model comments count as closed; any nonzero `iscomment` opens them.
    return m_contextModel && platform::json::integerValue(m_contextModel->iscomment) != 0;
}

void NEWSUI1::configureNavButtonView()
{
    if (!commentsOpen())
        return;
    // The helper returns the button to keep, so a later call gets the same button back.
    m_commentButton = DetailBottomBar::showCommentCount(*this, m_commentButton, m_commentNumValue,
                                                        [this](ui::Button *button) { dipButttonClick(button); });
}

void NEWSUI1::openCommentList()
{
    // One list per article: the page's link, the box's bar and the count button all open the
    // comments of the detail id.
    commenting().pushList(detailIdStr(), moduleId());
}

void NEWSUI1::dipButttonClick(ui::Button *sender)
{
    if (sender)
        DetailBottomBar::commentTap(*this, sender, detailIdStr(), commentsOpen());
}

void NEWSUI1::commentClick()
{
    if (!commentsOpen()) {
        notice().show(QStringLiteral("评论已关闭"), QString());
        return;
    }
    openCommentList();
}

ui::Button *NEWSUI1::favouriteButton()
{
    return m_favouriteButton.data();
}

void NEWSUI1::collectClick(ui::Button *sender)
{
    if (!m_contextModel)
        return;
    if (!MemberSession::shared().hasLogined()) {
        notice().show(QString(), QStringLiteral("请登录"));
        return;
    }
    // The current state comes from the button's selected flag: a selected button removes the
    // favourite.
    toggleFavourite(sender && sender->isSelected(), [this](int status, const QString &message) {
        notice().show(message, QString());
        if (status == CommonFun::Succeeded)
            refreshCollectButtonState();
    });
}

// Callers check `m_contextModel` first; the add step builds a favourite record from the title,
// brief and the four parts of the list picture.
void NEWSUI1::toggleFavourite(bool held, CommonFun::ResultBlock result)
{
    m_favourite.toggle(this, m_contextModel->ridStr, held, std::move(result), [this](CommonFun::ResultBlock added) {
        CommonFun::ArticleFavourite article;
        article.ridStr = m_contextModel->ridStr;
        article.title = m_contextModel->title;
        article.contentBrief = m_contextModel->contentBrief;
        article.listPicture = { m_contextModel->listHost, m_contextModel->listDir, m_contextModel->listFilepath,
                                m_contextModel->listFilename };
        CommonFun::favouriteText(article, tplId(), std::move(added));
    });
}

void NEWSUI1::refreshCollectButtonState()
{
    if (!m_contextModel)
        return;
    m_favourite.showOn(favouriteButton(), m_contextModel->ridStr);
}

void NEWSUI1::shareClick()
{
    // Nothing to offer before the article has arrived.
    if (!m_contextModel)
        return;
    const ContextModel &article = *m_contextModel;
    // The picture address joins the four list-picture parts; when all are empty, the share gets a
    // null `QVariant` instead of an empty string.
    const QString image = article.listHost + article.listDir + article.listFilepath + article.listFilename;
    sharing().show(article.title, shareBrief(article.title), article.contentUrl,
                               image.isEmpty() ? QVariant() : QVariant(image));
}

void NEWSUI1::didTopLeftButtonTouched(ui::Button *sender)
{
    // The page is stopped before the screen goes back, so late navigations and bridge calls of the
    // page reach nothing.
    if (m_textView)
        m_textView->stopLoad();
    DetailCommonViewController::didTopLeftButtonTouched(sender);
}

void NEWSUI1::kwTextViewMediaTapped(int type, const std::optional<QVariantMap> &info)
{
    // Missing info becomes an empty map. Common tap types are handled first; only 7, 8 and 9 reach
    // the switch.
    const QVariantMap map = info.value_or(QVariantMap());
    if (ArticleMediaTaps::handleCommonTap(*this, type, map, moduleId(), moduleId()))
        return;
    switch (type) {
    case 7:
        commentClick();
        break;
    case 8:
    case 9: {
        if (!m_contextModel)
            return;
        auto *page = new RichTextDetailViewController;
        page->setModuleId(moduleId());
        page->setContextModel(m_contextModel);
        // Type 9 opens the detail form of the rich-text page; type 8 also passes the editor value
        // as the content type.
        page->setIsShowDetail(type == 9);
        if (type == 8)
            page->setContentType(platform::json::textOrEmpty(map.value(MediaEditorKey).value<QJsonValue>()));
        Navigator::show(page, this);
        break;
    }
    default:
        break;
    }
}

bool NEWSUI1::isFavourite() const
{
    return m_contextModel && m_favourite.isHeld(m_contextModel->ridStr);
}

// The colour comes from the module's nav bar and falls back to the main configuration's
// `mainColor.color`. With no colour the map is empty, and with no model or a null `iscomment` it
// holds only "BtnColor".
QVariantMap NEWSUI1::sheetSettings() const
{
    QVariantMap settings;
    QString colour;
    if (const std::optional<PlistModuleListModel> module = Json_Decoder::get_moduleWithId(moduleId()))
        colour = module->navBarBackgroundStr();
    if (colour.isEmpty()) {
        const QJsonValue main = Json_Decoder::get_mainuiConfigure().value(QStringLiteral("mainColor"));
        colour = platform::json::textOrEmpty(main.toObject().value(QStringLiteral("color")));
    }
    if (colour.isEmpty())
        return settings;
    settings.insert(QStringLiteral("BtnColor"), colour);
    if (!m_contextModel || m_contextModel->iscomment.isNull())
        return settings;
    settings.insert(QStringLiteral("IsCommect"), m_contextModel->iscomment);
    settings.insert(QStringLiteral("HasCollect"), isFavourite() ? QStringLiteral("1") : QStringLiteral("0"));
    settings.insert(QStringLiteral("canCollect"), Json_Decoder::isSystemHasCollect() ? QStringLiteral("1") : QStringLiteral("0"));
    return settings;
}

void NEWSUI1::runSheetAction(int index)
{
    switch (index) {
    case 0:
        openCommentList();
        break;
    case 1:
        toggleFavouriteFromSheet();
        break;
    case 2:
        shareClick();
        break;
    default:
        break;
    }
}

void NEWSUI1::toggleFavouriteFromSheet()
{
    if (!m_contextModel)
        return;
    if (!MemberSession::shared().hasLogined()) {
        notice().show(QString(), QStringLiteral("请登录"));
        return;
    }
    // The sheet has no button to read, so the held state comes from the store.
    toggleFavourite(isFavourite(), [this](int, const QString &message) { notice().show(message, QString()); });
}
