/*
 * Lists the member's favourites. Server pages are gathered in m_netItems and synced into
 * DataManage. The table shows m_shown, read back from that store kShowStep rows more at a time by
 * showData. BVFavouriteMixTextCell draws news and livmedia, BVFavouritePhotosCell draws tuji, and
 * a plain row draws any other type; the first two share BVFavouriteCellFooter's type tag and time.
 * The right bar button enters multiple-selection editing and then deletes the picked ids; the left
 * one cancels editing or goes back.
 */
#include "account/BVMyFavouriteViewController.h"

#include "account/AccountScreenKit.h"
#include "widgets/BVSettingItemCell.h"
#include "shell/ScreenKit.h"

#include "core/Theme.h"
#include "core/common/CommonFun.h"
#include "core/image/KWImageDownloader.h"
#include "core/net/BVHttp.h"
#include "core/net/KWRequest.h"
#include "core/store/DataManage.h"
#include "shell/Navigator.h"
#include "widgets/KWCoveredTableView.h"

#include "platform/controls/Button.h"
#include "platform/device/Device.h"
#include "platform/navigation/NavigationController.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/Font.h"

#include <QtCore/QUrl>
#include <QtGui/QFontMetricsF>

#include <cmath>

namespace {

const QColor kFooterFill { 0xfc, 0xfc, 0xfc };
const QColor kRowRule { 0xd8, 0xd8, 0xd8 }; // under the footer and the rows

double screenWidth()
{
    return platform::Device::current().screenSize().width();
}

using platform::json::textOrEmpty;

ui::Image placeholder()
{
    return TopBar::packagedImage(QStringLiteral("100x100"));
}

// One line of the 18-point system font.
double titleLineHeight()
{
    // Rounded up so label frames get whole-point heights.
    return std::ceil(QFontMetricsF(ui::Font::systemFont(18)).height());
}

// Every label made here is single-line on a transparent background and is already added to parent
// when returned.
ui::Label *makeLabel(ui::View *parent, const QRectF &frame, double size, const QColor &colour)
{
    auto *label = new ui::Label(frame);
    label->setFont(ui::Font::systemFont(size));
    label->setTextColor(colour);
    label->setBackgroundColor(Qt::transparent);
    label->setNumberOfLines(1);
    parent->addSubview(label);
    return label;
}

// Shows the picture at `url` in `view` once it arrives, unless the view has moved on to another.
void loadPicture(ui::ImageView *view, const QString &url)
{
    // The url is stored on the view even when empty. This overwrites any earlier url, so a
    // download still pending for it is ignored.
    view->setProperty("bvPictureUrl", url);
    if (url.isEmpty())
        return;
    // The QPointer lets the callback skip a view destroyed during the download.
    QPointer<ui::ImageView> guard(view);
    screenkit::imageDownloader().downloadImage(url, [guard, url](const QImage &image, HttpError *, bool) {
        // Applied only while the view still carries the same url, so a reused cell never receives
        // a stale picture.
        if (guard && !image.isNull() && guard->property("bvPictureUrl").toString() == url)
            guard->setImage(ui::Image(image));
    });
}

} // namespace

// Footer.

QString BVFavouriteCellFooter::createTimeText(const QJsonObject &item)
{
    // A null or missing createTime gives the prefix alone.
    const QJsonValue time = item.value(QStringLiteral("createTime"));
    if (time.isNull() || time.isUndefined())
        return QStringLiteral("收藏于: ");
    // Skips the first five characters of the time text and keeps the next eleven.
    return QStringLiteral("收藏于: %1").arg(textOrEmpty(time).mid(5, 11));
}

void BVFavouriteCellFooter::buildFooter(ui::View *parent, const QColor &mainColor, const QString &type)
{
    const double width = screenWidth();
    // The footer starts at y 0; each setData moves it under that row's content.
    m_vFooter = new ui::View(QRectF(0, 0, width, kFooterHeight));
    m_vFooter->setBackgroundColor(kFooterFill);
    parent->addSubview(m_vFooter);
    // The colour given to makeLabel is replaced right away by mainColor, for both the text and the
    // border.
    m_laType = makeLabel(m_vFooter, QRectF(), 14, theme::bodyText());
    m_laType->setTextColor(mainColor);
    m_laType->setBorderColor(mainColor);
    m_laType->setBorderWidth(1);
    m_laType->setCornerRadius(4);
    m_laType->setTextAlignment(ui::TextAlignment::Center);
    m_laType->setText(type);
    const QSizeF typeSize = m_laType->sizeThatFits(QSizeF(width, kFooterHeight));
    // The tag is the text's fitted size plus 12 each way, centred vertically. A 17-high text gives
    // a 29-high tag at (kFooterHeight - 29) / 2.
    m_laType->setFrame(QRectF(10, (kFooterHeight - typeSize.height() - 12) / 2, typeSize.width() + 12, typeSize.height() + 12));
    // The width comes from a fixed sample text in the 14-point font, so every row's time label has
    // the same width, right-aligned 10 from the edge.
    const double timeWidth = QFontMetricsF(ui::Font::systemFont(14)).horizontalAdvance(QStringLiteral("收藏于: 04-10 16:54"));
    m_laCreateTime = makeLabel(m_vFooter, QRectF(width - 10 - timeWidth, 0, timeWidth, kFooterHeight), 14, theme::secondaryText());
    m_laCreateTime->setTextAlignment(ui::TextAlignment::Center);
    // One-point rules along the footer's top and bottom.
    auto *top = new ui::View(QRectF(0, 0, width, 1));
    top->setBackgroundColor(theme::pressedFill());
    m_vFooter->addSubview(top);
    auto *bottom = new ui::View(QRectF(0, kFooterHeight - 1, width, 1));
    bottom->setBackgroundColor(kRowRule);
    m_vFooter->addSubview(bottom);
}

// Article and video.

BVFavouriteMixTextCell::BVFavouriteMixTextCell(const QColor &mainColor) : BVBaseTableViewCell(getId({}))
{
    const double width = screenWidth();
    // The content area is sized for a row with a picture; setData shrinks it to 68.5 when there is
    // none.
    m_vContent = new ui::View(QRectF(0, 0, width, kPicHeight + 20));
    contentView()->addSubview(m_vContent);
    const double line18 = titleLineHeight();
    m_laTitle = makeLabel(m_vContent, QRectF(10, 10, width - 120, line18), 18, theme::bodyText());
    const double line14 = std::ceil(QFontMetricsF(ui::Font::systemFont(14)).height());
    // The brief sits 10 below the title's line.
    m_laBrief = makeLabel(m_vContent, QRectF(10, 10 + line18 + 10, width - 120, line14), 14, theme::secondaryText());
    // The picture starts 110 from the right edge. The labels, 10 in from the left and width-120
    // wide, end 10 before it.
    m_ivPicture = new ui::ImageView(QRectF(width - 110, 10, kPicWidth, kPicHeight));
    m_ivPicture->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_ivPicture->setClipsToBounds(true);
    m_vContent->addSubview(m_ivPicture);
    // Built with the "文稿" tag; setData sets the tag for each item.
    buildFooter(contentView(), mainColor, QStringLiteral("文稿"));
}

double BVFavouriteMixTextCell::getHeight(const QVariant &item)
{
    // Reads the same picture key as setData, so the row height always matches the layout. That is
    // kPicHeight plus 20 plus the footer with a picture, or 68.5 plus the footer without.
    const bool picture = !textOrEmpty(item.toJsonObject().value(QStringLiteral("picture"))).isEmpty();
    return picture ? kPicHeight + 20 + kFooterHeight : kFooterHeight + 68.5;
}

void BVFavouriteMixTextCell::setData(const QVariant &value)
{
    const QJsonObject item = value.toJsonObject();
    const double width = screenWidth();
    m_laTitle->setText(textOrEmpty(item.value(QStringLiteral("title"))));
    m_laBrief->setText(textOrEmpty(item.value(QStringLiteral("brief"))));
    const QString picture = textOrEmpty(item.value(QStringLiteral("picture")));
    // Without a picture the labels take the width minus 10 on each side; with one they stop where
    // the picture begins.
    const double labelWidth = picture.isEmpty() ? width - 20 : width - 120;
    m_laTitle->setFrame(QRectF(m_laTitle->frame().topLeft(), QSizeF(labelWidth, m_laTitle->height())));
    m_laBrief->setFrame(QRectF(m_laBrief->frame().topLeft(), QSizeF(labelWidth, m_laBrief->height())));
    if (!picture.isEmpty()) {
        m_ivPicture->setHidden(false);
        m_ivPicture->setFrame(QRectF(width - 110, 10, kPicWidth, kPicHeight));
        // The placeholder shows until loadPicture swaps in the downloaded image.
        m_ivPicture->setImage(placeholder());
        loadPicture(m_ivPicture, picture);
        m_vContent->setFrame(QRectF(0, 0, width, kPicHeight + 20));
    } else {
        m_ivPicture->setHidden(true);
        // Clearing the stored url makes any download still pending for this reused cell be
        // dropped.
        m_ivPicture->setProperty("bvPictureUrl", QString());
        m_ivPicture->setFrame(QRectF(width - 110, 10, 0, 0));
        m_vContent->setFrame(QRectF(0, 0, width, 68.5));
    }
    // The footer goes directly under the content, whichever height the content got.
    m_vFooter->setFrame(QRectF(0, m_vContent->height(), width, kFooterHeight));
    m_laCreateTime->setText(createTimeText(item));
    // Only "livmedia" is tagged "视频"; every other type drawn here shows "文稿".
    m_laType->setText(textOrEmpty(item.value(QStringLiteral("type"))) == QLatin1String("livmedia") ? QStringLiteral("视频")
                                                                                           : QStringLiteral("文稿"));
}

// Image set.

double BVFavouritePhotosCell::picWidth()
{
    // Three pictures share the width after 10 at each side and two 10 gaps, 40 in all. A 375-wide
    // screen gives (375-40)/3 ≈ 111.67 each.
    return (screenWidth() - 40) / 3;
}

double BVFavouritePhotosCell::picHeight()
{
    // Half of a third of the screen width, independent of picWidth: 62.5 on a 375-wide screen.
    return screenWidth() / 3 * 0.5;
}

BVFavouritePhotosCell::BVFavouritePhotosCell(const QColor &mainColor) : BVBaseTableViewCell(getId({}))
{
    const double width = screenWidth();
    m_laTitle = makeLabel(contentView(), QRectF(10, 10, width - 20, titleLineHeight()), 18, theme::bodyText());
    for (int i = 0; i < 3; ++i) {
        // Slot i starts at x 10 + i*(picWidth + 10), so slot 2 on a 375-wide screen starts at
        // about 253.3.
        auto *pic = new ui::ImageView(QRectF(10 + i * (picWidth() + 10), 10, picWidth(), picHeight()));
        pic->setContentMode(ui::ContentMode::ScaleAspectFill);
        pic->setClipsToBounds(true);
        contentView()->addSubview(pic);
        m_pics << pic;
    }
    // Built with the "图集" tag, which setData never changes.
    buildFooter(contentView(), mainColor, QStringLiteral("图集"));
}

double BVFavouritePhotosCell::getHeight(const QVariant &item)
{
    const bool titled = !textOrEmpty(item.toJsonObject().value(QStringLiteral("title"))).isEmpty();
    // Matches setData without a title: the pictures start at 10, and the footer 10 below them.
    if (!titled)
        return float(picHeight() + 10 + 10 + BVFavouriteCellFooter::kFooterHeight);
    // Matches setData with a title: the pictures start at the title line plus 20, and the footer
    // 10 below them.
    return float(titleLineHeight() + 10 + 10 + picHeight() + 10 + BVFavouriteCellFooter::kFooterHeight);
}

void BVFavouritePhotosCell::setData(const QVariant &value)
{
    const QJsonObject item = value.toJsonObject();
    const double width = screenWidth();
    const QString title = textOrEmpty(item.value(QStringLiteral("title")));
    double top = 10;
    if (!title.isEmpty()) {
        m_laTitle->setText(title);
        m_laTitle->setFrame(QRectF(10, 10, width - 20, titleLineHeight()));
        top = m_laTitle->height() + 20;
    } else {
        m_laTitle->setText(QString());
        m_laTitle->setFrame(QRectF(10, 10, width - 20, 0));
    }
    // picture is a comma-separated list and only the first three parts are used. An empty picture
    // still splits into one empty part, so slot 0 gets the placeholder and loadPicture returns
    // without downloading.
    const QStringList parts = textOrEmpty(item.value(QStringLiteral("picture"))).split(u',');
    for (int i = 0; i < 3; ++i) {
        ui::ImageView *pic = m_pics.at(i);
        pic->setFrame(QRectF(10 + i * (picWidth() + 10), top, picWidth(), picHeight()));
        // Each slot is cleared first, so slots beyond the listed urls stay blank in a reused cell.
        pic->setImage(ui::Image());
        pic->setProperty("bvPictureUrl", QString());
        if (i < parts.size()) {
            pic->setImage(placeholder());
            loadPicture(pic, parts.at(i));
        }
    }
    // The footer sits 10 below the pictures, at the height getHeight gives.
    m_vFooter->setFrame(QRectF(0, top + picHeight() + 10, width, kFooterHeight));
    m_laCreateTime->setText(createTimeText(item));
}

// The screen.

BVMyFavouriteViewController::BVMyFavouriteViewController()
    : m_list(&BVMyFavouriteViewController::pageRequest,
             [this](const QJsonValue &data, PagedLoader::Source source) { return applyPage(data, source); })
{
    PagedLoader &loader = m_list.loader();
    loader.rule = ReplyRule::CodeRequired;
    // This list reads and writes no cache.
    loader.cache = PagedLoader::Cache::None;
    // The server marks no end, and the store's rows are always shown: a pull-up always asks the
    // page after everything gathered since the refresh.
    loader.endsOnEmptyPage = false;
    loader.showsContent = [] { return true; };
    loader.onServerError = [this](qint64, const QString &msg) { notice().show(QString(), msg); };
    loader.onTransportError = [this](const HttpError &) { notice().show(QString(), QStringLiteral("网络异常")); };
    m_list.presentLook = [](PagedTable::Look) {};
    // On a head pull the first kShowStep stored rows show at once, before the server answers.
    m_list.onPull = [this](bool head) {
        if (head)
            showData(false, true);
    };
    m_list.onEnded = [this](PagedLoader::Page page, PagedLoader::Outcome outcome) {
        using Outcome = PagedLoader::Outcome;
        // A cancelled load changes nothing.
        if (outcome == Outcome::Cancelled)
            return;
        if (outcome == Outcome::NoReply || outcome == Outcome::NotAPage)
            notice().show(QString(), MemberRequest::kNoVerdictText);
        // The binding ends the pull after this reload.
        showData(false, page == PagedLoader::Page::First);
    };
}

BVMyFavouriteViewController::~BVMyFavouriteViewController()
{
    // The HUD made in viewDidLoad is handed back to screenkit when the screen goes.
    screenkit::releaseWindowHUD(m_loadingHUD);
}

bool BVMyFavouriteViewController::knownType(const QString &type)
{
    // Types with a row and a screen of their own; any other type gets the plain row and opens
    // nothing.
    return type == QLatin1String("news") || type == QLatin1String("livmedia") || type == QLatin1String("tuji");
}

void BVMyFavouriteViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    accountkit::memberTop(*this, Qt::white, QStringLiteral("我的收藏"));
    m_loadingHUD = screenkit::makeWindowHUD(view());
    m_navBarButtonType = navBarButtonDefault;
    // Starts in the default look: "编辑" on the right and the back arrow on the left.
    updateNavButton();

    const QSizeF screen = platform::Device::current().screenSize();
    KWCoveredTableView *table = PagedTable::makeTable(*this, QRectF(0, 0, screen.width(), screen.height()), 64, this, this);
    m_dataTableView = table;
    table->setTopCoverColor(view()->backgroundColor());
    PagedTable::placeUnderTopBar(*this, table);
    // m_shown is bound to the table before the list attaches. The first load then runs once here,
    // not on each appearance.
    m_shown.bind(table);
    m_list.attach(table);
    loadData(true);
}

PagedLoader::Request BVMyFavouriteViewController::pageRequest(int from)
{
    const QString token = platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey"));
    platform::Log::addSecretValue(token);
    // The next page starts after everything gathered since the refresh, so the gathered items
    // are always the head of the server's list.
    PagedLoader::Request request;
    // The token is percent-encoded into the path. start and count go as parameters, so the second
    // page asks start=kPageSize.
    request.address = QStringLiteral("%1/member/collect/getcollectlist/%2/all")
                          .arg(BVHttp::clientApiBase(), QString::fromLatin1(QUrl::toPercentEncoding(token)));
    request.parameters = QJsonObject { { QStringLiteral("start"), QString::number(from) },
                                       { QStringLiteral("count"), QString::number(kPageSize) } };
    return request;
}

std::optional<int> BVMyFavouriteViewController::applyPage(const QJsonValue &data, PagedLoader::Source source)
{
    // Data that is no list is a page without items.
    const QJsonArray page = data.toArray();
    // Any source but NextPage starts the gathered items anew.
    if (source != PagedLoader::Source::NextPage)
        m_netItems = QJsonArray();
    int added = 0;
    for (const QJsonValue &item : page) {
        if (item.isObject()) {
            m_netItems.append(item);
            ++added;
        }
    }
    // The whole gathered list is synced each time. The flag is set when the page had fewer than
    // kPageSize entries, counting entries that are not objects too.
    DataManage::shareDataManage().syncFavouriteData(m_netItems, page.size() < kPageSize);
    // Returns only the objects added, which can be fewer than the page's entries.
    return added;
}

void BVMyFavouriteViewController::loadData(bool isRefresh)
{
    if (!isRefresh) {
        m_list.loadNext();
        return;
    }
    // Stored rows show first, then the server refresh starts.
    showData(false, true);
    m_list.refresh();
}

void BVMyFavouriteViewController::showData(bool finish, bool isRefresh)
{
    // A refresh shows kShowStep rows; otherwise kShowStep more than shown now. With 2*kShowStep
    // shown, the next limit is 3*kShowStep.
    const int limit = isRefresh ? kShowStep : int(m_shown.size()) + kShowStep;
    const QJsonArray stored = DataManage::shareDataManage().queryFavouriteData(QString(), limit);
    m_shown.replace(QList<QJsonValue>(stored.begin(), stored.end()));
    // With finish set, the table's pull ends as a head pull or a foot pull, as isRefresh says.
    if (finish)
        m_list.finishPull(isRefresh);
}

void BVMyFavouriteViewController::updateNavButton()
{
    // Editing puts "删除" on the right and "取消" on the left with no images. The default puts "编辑" on
    // the right and the back-arrow images with no title on the left.
    const bool editing = m_navBarButtonType == navBarButtonEditing;
    if (ui::Button *right = topBar().rightButton()) {
        right->setFont(ui::Font::systemFont(14));
        right->setImage(ui::Image(), ui::ControlStateNormal);
        right->setImage(ui::Image(), ui::ControlStateHighlighted);
        right->setTitle(editing ? QStringLiteral("删除") : QStringLiteral("编辑"));
        right->setHidden(false);
    }
    if (ui::Button *left = topBar().leftButton()) {
        left->setFont(ui::Font::systemFont(14));
        if (editing) {
            left->setImage(ui::Image(), ui::ControlStateNormal);
            left->setImage(ui::Image(), ui::ControlStateHighlighted);
            left->setTitle(QStringLiteral("取消"));
        } else {
            left->setImage(TopBar::packagedImage(QStringLiteral("bv_nav_back_nor")), ui::ControlStateNormal);
            left->setImage(TopBar::packagedImage(QStringLiteral("bv_nav_back_pre")), ui::ControlStateHighlighted);
            left->setTitle(QString());
        }
    }
}

void BVMyFavouriteViewController::endEditing()
{
    m_navBarButtonType = navBarButtonDefault;
    updateNavButton();
    if (m_dataTableView)
        m_dataTableView->setEditing(false, true);
}

void BVMyFavouriteViewController::didTopRightButtonTouched(ui::Button *)
{
    // The first touch enters editing with an empty pick set. The second sends the delete and
    // leaves editing at once, without waiting for the reply.
    if (m_navBarButtonType == navBarButtonDefault) {
        m_navBarButtonType = navBarButtonEditing;
        updateNavButton();
        if (m_dataTableView)
            m_dataTableView->setEditing(true, true);
        m_selectedItems.clear();
        return;
    }
    submitDeleteFavourite();
    endEditing();
}

void BVMyFavouriteViewController::didTopLeftButtonTouched(ui::Button *sender)
{
    // While editing the left button only cancels; otherwise it does the base screen's action.
    if (m_navBarButtonType == navBarButtonEditing) {
        endEditing();
        return;
    }
    QBCommonViewController::didTopLeftButtonTouched(sender);
}

void BVMyFavouriteViewController::submitDeleteFavourite()
{
    // With nothing picked this alerts, and the caller still leaves editing.
    if (m_selectedItems.isEmpty()) {
        notice().show(QString(), QStringLiteral("请选择删除项"));
        return;
    }
    // The ids are the map's keys, so each favourite is sent once, joined by commas into the id
    // parameter.
    const QStringList ids = m_selectedItems.keys();
    const QString token = platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey"));
    if (m_loadingHUD)
        m_loadingHUD->show(true);
    m_deleteRequest = KWRequest::sharedRequestInstance().request(
        BVHttp::clientApiBase() + QStringLiteral("/member/collect/delete"), QStringLiteral("POST"),
        QJsonObject { { QStringLiteral("accessToken"), token }, { QStringLiteral("id"), ids.join(u',') } },
        ReplyRule::CodeRequired, [this, ids](const ReplyEnvelope &read, const HttpError &error) {
            if (m_loadingHUD)
                m_loadingHUD->hide(true);
            if (error.isError()) {
                notice().show(QString(), QStringLiteral("网络异常"));
                return;
            }
            // A refused reply shows its text and leaves the store as it was.
            if (const auto refusal = MemberRequest::refusalText(read)) {
                notice().show(QString(), *refusal);
                return;
            }
            // The store loses the ids only after the server accepts. The reload then shows
            // kShowStep rows and ends any pull.
            for (const QString &id : ids)
                DataManage::shareDataManage().deleteFavourite(id);
            showData(true, true);
        });
}

// Table.

int BVMyFavouriteViewController::numberOfRows(ui::TableView &, int)
{
    return int(m_shown.size());
}

ui::TableViewCell *BVMyFavouriteViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    const QJsonObject item = m_shown.at(indexPath.row).toObject();
    const QString type = textOrEmpty(item.value(QStringLiteral("type")));
    // Image-set rows are dequeued under the id "tuji".
    if (type == QLatin1String("tuji")) {
        auto *cell = dynamic_cast<BVFavouritePhotosCell *>(tableView.dequeueReusableCell(QStringLiteral("tuji")));
        if (!cell)
            cell = new BVFavouritePhotosCell(topBar().navColor());
        cell->setData(item);
        return cell;
    }
    if (knownType(type)) {
        auto *cell = dynamic_cast<BVFavouriteMixTextCell *>(tableView.dequeueReusableCell(BVFavouriteMixTextCell::getId({})));
        if (!cell)
            cell = new BVFavouriteMixTextCell(topBar().navColor());
        cell->setData(item);
        return cell;
    }
    // Any other type gets a row 50 high with a fixed message and a rule at y 49. The text is set
    // once when the row is made, because it never changes.
    ui::TableViewCell *cell = tableView.dequeueReusableCell(QStringLiteral("unknow"));
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, QStringLiteral("unknow"));
        auto *line = new ui::View(QRectF(0, 49, screenWidth(), 1));
        line->setBackgroundColor(kRowRule);
        cell->contentView()->addSubview(line);
        cell->textLabel()->setText(QStringLiteral("该收藏内容需要在新版本中查看"));
    }
    return cell;
}

double BVMyFavouriteViewController::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    const QJsonObject item = m_shown.at(indexPath.row).toObject();
    const QString type = textOrEmpty(item.value(QStringLiteral("type")));
    if (type == QLatin1String("tuji"))
        return BVFavouritePhotosCell::getHeight(item);
    if (knownType(type))
        return BVFavouriteMixTextCell::getHeight(item);
    // The 50 of the plain row.
    return 50;
}

double BVMyFavouriteViewController::heightForHeader(ui::TableView &, int)
{
    return m_dataTableView ? m_dataTableView->topCoverHeight() : 0;
}

double BVMyFavouriteViewController::heightForFooter(ui::TableView &, int)
{
    return m_dataTableView ? m_dataTableView->bottomCoverHeight() : 0;
}

bool BVMyFavouriteViewController::canEditRow(ui::TableView &, const ui::IndexPath &)
{
    return true;
}

ui::TableViewCellEditingStyle BVMyFavouriteViewController::editingStyleForRow(ui::TableView &, const ui::IndexPath &)
{
    // Every row can be picked while editing; picks go into m_selectedItems through the select and
    // deselect calls.
    return ui::TableViewCellEditingStyle::MultipleSelection;
}

void BVMyFavouriteViewController::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    const QJsonObject item = m_shown.at(indexPath.row).toObject();
    // In editing mode a selection only records the pick and opens nothing.
    if (tableView.isEditing()) {
        // Kept by the favourite's id: a refresh while picking never moves a pick to another row.
        m_selectedItems.insert(textOrEmpty(item.value(QStringLiteral("id"))), item);
        return;
    }
    tableView.deselectRow(indexPath, true);
    const QString type = textOrEmpty(item.value(QStringLiteral("type")));
    // Unknown types stop after the deselect.
    if (!knownType(type))
        return;
    // Opens the screen for the item's type and its relationId.
    ui::ViewController *screen =
        Navigator::navigateToControllerWithOutLink(QString(), type, textOrEmpty(item.value(QStringLiteral("relationId"))), QString());
    Navigator::show(screen, this);
}

void BVMyFavouriteViewController::didDeselectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // The pick is removed under the same id key it was stored with.
    if (tableView.isEditing())
        m_selectedItems.remove(textOrEmpty(m_shown.at(indexPath.row).toObject().value(QStringLiteral("id"))));
}

void BVMyFavouriteViewController::refreshTableHeaderDidTriggerRefresh(KWRefreshTableHeaderView *view)
{
    m_list.refreshTableHeaderDidTriggerRefresh(view);
}

std::optional<bool> BVMyFavouriteViewController::refreshTableHeaderDataSourceIsLoading(KWRefreshTableHeaderView *view)
{
    return m_list.refreshTableHeaderDataSourceIsLoading(view);
}

std::optional<QDateTime> BVMyFavouriteViewController::refreshTableHeaderDataSourceLastUpdated(KWRefreshTableHeaderView *)
{
    // Always reports the current time as the last update.
    return platform::Scheduler::instance().currentDateTime();
}
