/*
 * Shows background pictures in a three-column grid. The first slot of row 0 is always the built-in
 * default picture. The other slots show pictures kept in the local table, then server pictures
 * that are neither kept nor the configured home default. The choice is kept in user defaults under
 * kChoiceKey, either as kDefaultMarker or as a picture's full URL. A single mark view moves to
 * whichever tile matches it. Tapping a picture whose full image is cached selects it at once.
 * Otherwise it is downloaded under a HUD, recorded in the table and then selected. Thumbnails come
 * from the cache or are downloaded into their tile.
 */
#include "settings/SetBgImageViewController.h"

#include "core/Theme.h"
#include "settings/SettingsKit.h"
#include "shell/ScreenKit.h"

#include "core/config/Json_Decoder.h"
#include "core/config/UIImageExtend.h"
#include "core/image/KWImageCache.h"
#include "core/image/KWImageDownloader.h"
#include "core/net/BVHttp.h"
#include "core/net/KWRequest.h"
#include "core/store/DataManage.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"
#include "platform/tables/TableViewCell.h"
#include "platform/text/Font.h"
#include "platform/views/Animation.h"

#include <QtCore/QUrl>

#include <cmath>

namespace {

const QColor kSelectedTag = theme::withAlpha(QColor(0x9a, 0xcd, 0x32), 0.7); // under the chosen picture's mark
const QColor kDownloadLabel = theme::withAlpha(QColor(0xff, 0xff, 0xff), 0.8); // "下载" over a picture not yet kept

namespace json = platform::json;

// Holds either kDefaultMarker or the full URL of the chosen picture; cellForRow compares both.
QString currentChoice()
{
    return platform::UserDefaults::standard().stringForKey(SetBgImageViewController::kChoiceKey);
}

// An image id as text; nothing when there is none, so that two missing ids never match.
std::optional<QString> idText(const QJsonValue &value)
{
    if (!json::hasValue(value))
        return std::nullopt;
    return json::text(value);
}

} // namespace

SetBgImageViewController::SetBgImageViewController() = default;

SetBgImageViewController::~SetBgImageViewController() = default;

// Each call builds a cache object for kFolder, marked as one that may be cleaned.
KWImageCache SetBgImageViewController::imageCache()
{
    KWImageCache cache = KWImageCache::initImageCache();
    cache.setPathName(kFolder);
    cache.setShouldBeClean(true);
    return cache;
}

// The URL depends on the view's size. This is the string that is cached, stored as the choice, and
// compared when marking.
QString SetBgImageViewController::fullUrl(const imageModele &image)
{
    return image.fullUrl(view()->width(), view()->height());
}

void SetBgImageViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    // Two 20-point margins and two 10-point gaps shared by three tiles: a 375-wide view gives 105.
    m_itemSize = (view()->width() - 40 - 20) / 3;
    // The mark is a 16-point bar along a tile's bottom. It waits hidden on the controller's view
    // until markTile moves it into a tile.
    m_bgSelectImageTag = new ui::ImageView(QRectF(0, m_itemSize - 16, m_itemSize, 16));
    m_bgSelectImageTag->setImage(TopBar::packagedImage(QStringLiteral("selectImageTag.png")));
    m_bgSelectImageTag->setContentMode(ui::ContentMode::ScaleAspectFit);
    m_bgSelectImageTag->setBackgroundColor(kSelectedTag);
    m_bgSelectImageTag->setHidden(true);
    view()->addSubview(m_bgSelectImageTag);
    // The table must exist before the reads at the end of this method.
    DataManage::shareDataManage().createPeltoBgImageTableName(kTable);

    view()->setBackgroundColor(theme::pageBackground());
    m_imageDataArray.clear();
    configureTopBar();
    topBar().paint(ModuleChrome::forModule(QString()));
    topBar().setTitle(QStringLiteral("应用背景管理"));
    if (ui::Button *right = topBar().rightButton())
        right->removeFromSuperview();

    ui::View *top = topBar().view();
    // The table fills the space under the top bar and is inserted below it, so the bar stays on
    // top.
    const double h = top ? top->frame().height() : 0;
    m_imageTableView = new ui::TableView(QRectF(0, h, view()->width(), view()->height() - h), ui::TableViewStyle::Plain);
    m_imageTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_imageTableView->setBackgroundColor(Qt::transparent);
    m_imageTableView->setAllowsSelection(false);
    m_imageTableView->setDataSource(this);
    m_imageTableView->setDelegate(this);
    if (top)
        view()->insertSubviewBelow(m_imageTableView, top);
    else
        view()->addSubview(m_imageTableView);

    // The kept URLs are read before the request, because pareserData filters server entries
    // against this snapshot.
    m_localBgImageArray = allLocalBgImageUrl();
    loadLocalImageBgData();
    requestMessageData();
}

QStringList SetBgImageViewController::allLocalBgImageUrl()
{
    QStringList urls;
    for (const QJsonValue &row : DataManage::shareDataManage().getPeltoAllLocalBgImageData(kTable))
        urls << imageModele::fromJson(row.toObject()).plainUrl();
    return urls;
}

void SetBgImageViewController::loadLocalImageBgData()
{
    m_imageDataArray.clear();
    // Local rows are all taken: localTag skips the filtering.
    pareserData(DataManage::shareDataManage().getPeltoAllLocalBgImageData(kTable), m_imageDataArray, true);
}

void SetBgImageViewController::requestMessageData()
{
    const QString address = QStringLiteral("%1?app_id=%2")
                                .arg(BVHttp::getHttpBgImageUrl(), json::textOrEmpty(Json_Decoder::get_systemAppId()));
    m_request = KWRequest::sharedRequestInstance().request(
        address, QStringLiteral("GET"), QJsonObject(), ReplyRule::CodeOptional,
        [this](const ReplyEnvelope &reply, const HttpError &error) {
            // On a network failure the grid is rebuilt from local pictures alone, which also drops
            // anything appended earlier.
            if (error.isError()) {
                notice().showNetworkError();
                loadLocalImageBgData();
                return;
            }
            // A reply that is neither a server error nor a success leaves the grid unchanged.
            if (reply.isServerError())
                notice().show(reply.msg, QString());
            else if (reply.isSuccess())
                pareserData(reply.data, m_imageDataArray, false);
        });
}

void SetBgImageViewController::pareserData(const QJsonValue &data, QList<imageModele> &target, bool localTag)
{
    // The configured home background id; idText keeps it empty when absent, so it then matches
    // nothing.
    const std::optional<QString> defaultId = idText(
        Json_Decoder::get_mainuiConfigure().value(QStringLiteral("homeBg")).toObject().value(QStringLiteral("img_id")));
    if (data.isArray()) {
        for (const QJsonValue &entry : data.toArray()) {
            if (!entry.isObject())
                continue;
            const QJsonObject object = entry.toObject();
            const imageModele image = imageModele::fromJson(object);
            if (localTag) {
                target << image;
                continue;
            }
            const std::optional<QString> id = idText(object.value(QStringLiteral("id")));
            const bool isDefault = id && defaultId && *id == *defaultId;
            // A server picture is appended only when its plain URL is not kept locally and its id
            // is not the default.
            if (!m_localBgImageArray.contains(image.plainUrl()) && !isDefault)
                target << image;
        }
        if (m_imageTableView)
            m_imageTableView->reloadData();
        return;
    }
    // An object instead of an array is handed to the shared failure alert.
    if (data.isObject()) {
        settingskit::alertReplyFailure(*this, data.toObject());
    }
}

int SetBgImageViewController::numberOfRows(ui::TableView &, int)
{
    // One extra slot for the default tile: 5 pictures give ceil(6/3) = 2 rows, and 6 give 3.
    return int(std::ceil((m_imageDataArray.size() + 1) / 3.0));
}

double SetBgImageViewController::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    return kRowHeight;
}

double SetBgImageViewController::heightForHeader(ui::TableView &, int)
{
    return 15;
}

// The 15-point header is an empty spacer view.
ui::View *SetBgImageViewController::viewForHeader(ui::TableView &, int)
{
    return new ui::View(QRectF());
}

void SetBgImageViewController::markTile(ui::View *tile)
{
    if (!m_bgSelectImageTag || !tile)
        return;
    // The frame is set again in the new tile's coordinates. Being a single view, the mark shows on
    // at most one tile.
    tile->addSubview(m_bgSelectImageTag);
    m_bgSelectImageTag->setFrame(QRectF(0, m_itemSize - 16, m_itemSize, 16));
    m_bgSelectImageTag->setHidden(false);
}

ui::Button *SetBgImageViewController::tileFor(int index) const
{
    if (!m_imageTableView)
        return nullptr;
    // This inverts the slot mapping of cellForRow: index 2 is row 1, and indices 0 and 1 are row
    // 0.
    const int row = (index + 1) / 3;
    ui::TableViewCell *cell = m_imageTableView->cellForRowAtIndexPath(ui::IndexPath(0, row));
    return cell ? qobject_cast<ui::Button *>(cell->contentView()->viewWithTag(kFirstTileTag + index)) : nullptr;
}

ui::TableViewCell *SetBgImageViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // Cells are reused, so each one is rebuilt below from nothing.
    ui::TableViewCell *cell = tableView.dequeueReusableCell(QStringLiteral("ImageCell"));
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, QStringLiteral("ImageCell"));
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(Qt::transparent);
    }
    ui::View *content = cell->contentView();
    // The mark outlives the tiles it visits.
    if (m_bgSelectImageTag && m_bgSelectImageTag->isDescendantOfView(content)) {
        view()->addSubview(m_bgSelectImageTag);
        m_bgSelectImageTag->setHidden(true);
    }
    // Old tiles and their labels are deleted before the new ones are made.
    for (ui::View *child : content->subviews()) {
        child->setHidden(true);
        delete child;
    }
    const QString choice = currentChoice();
    const KWImageCache cache = imageCache();
    const double e = m_itemSize;
    for (int k = 0; k < 3; ++k) {
        if (indexPath.row == 0 && k == 0) {
            // The default tile is created again, and its pointer replaced, each time row 0 is
            // built.
            m_defaultBgButton = new ui::Button(QRectF(20, 5, e, e));
            const QImage picture = UIImageExtend::imageFromContentWithFileName(QStringLiteral("metro_default_bg.png"));
            if (!picture.isNull())
                m_defaultBgButton->setImage(ui::Image(UIImageExtend::resizeLocalImageWithSize(picture, QSizeF(170, 170)), 2));
            QPointer<ui::Button> button = m_defaultBgButton;
            m_defaultBgButton->onTouchUpInside = [this, button] { selectDefaultBgImage(button); };
            content->addSubview(m_defaultBgButton);
            if (choice == kDefaultMarker)
                markTile(m_defaultBgButton);
            continue;
        }
        // Slot 0 of row 0 is the default, so pictures are shifted by one. Row 0 k 1 is picture 0,
        // and row 1 k 0 is picture 2.
        const int i = 3 * indexPath.row + k - 1;
        // Slots past the last picture stay empty.
        if (i < 0 || i >= m_imageDataArray.size())
            continue;
        const imageModele &image = m_imageDataArray.at(i);
        auto *tile = new ui::Button(QRectF(20 + k * (e + 10), 5, e, e));
        // The tag encodes the picture index, which selectImage and tileFor read back.
        tile->setTag(kFirstTileTag + i);
        QPointer<ui::Button> guarded = tile;
        tile->onTouchUpInside = [this, guarded] { selectImage(guarded); };
        content->addSubview(tile);
        const QString full = fullUrl(image);
        // The chosen tile gets the mark and never the label. Other tiles whose full picture is not
        // cached get a 下载 label.
        if (choice == full) {
            markTile(tile);
        } else if (!cache.dataWithLink(full)) {
            auto *label = new ui::Label(QRectF(0, e - 16, e, 16));
            label->setBackgroundColor(kDownloadLabel);
            label->setText(QStringLiteral("下载"));
            label->setTextAlignment(ui::TextAlignment::Center);
            label->setFont(ui::Font::systemFont(11));
            label->setTextColor(Qt::black);
            tile->addSubview(label);
        }
        const QString thumbnail = image.thumbnailUrl();
        // A cached thumbnail is shown at once; a missing one is fetched asynchronously.
        if (const std::optional<QByteArray> stored = cache.dataWithLink(thumbnail)) {
            QImage picture;
            if (picture.loadFromData(*stored))
                tile->setImage(ui::Image(picture, 2));
        } else {
            loadThumbnail(tableView, cell, indexPath, tile, thumbnail);
        }
    }
    return cell;
}

void SetBgImageViewController::loadThumbnail(ui::TableView &tableView, ui::TableViewCell *cell,
                                             const ui::IndexPath &indexPath, ui::Button *tile, const QString &url)
{
    QPointer<ui::TableView> table = &tableView;
    QPointer<ui::TableViewCell> holder = cell;
    QPointer<ui::Button> target = tile;
    screenkit::imageDownloader().downloadImage(
        url, kFolder, KWImageDownloader::CouldBeClean::Removable,
        [table, holder, target, indexPath](const QImage &image, HttpError *, bool fromCache) {
            if (image.isNull()) {
                platform::log(QStringLiteral("下载失败"));
                return;
            }
            // Nothing is done if the tile or the cell has been deleted meanwhile.
            if (!target || !holder)
                return;
            // A reused cell now showing another row is skipped. Without a table, now is empty and
            // the image is still applied.
            const std::optional<ui::IndexPath> now = table ? table->indexPathForCell(holder) : std::nullopt;
            if (now && *now != indexPath)
                return;
            // Twice the tile's size, to match the scale-2 image.
            const QSizeF size = target->frame().size() * 2;
            target->setImage(ui::Image(UIImageExtend::resizeImageWithSize(image, size), 2));
            // Only a fresh download fades in; a cached result appears at once.
            if (!fromCache) {
                target->setAlpha(0);
                ui::animate(0.5, [target] {
                    if (target)
                        target->setAlpha(1);
                });
            }
        });
}

void SetBgImageViewController::selectDefaultBgImage(ui::Button *sender)
{
    platform::UserDefaults::standard().setString(kChoiceKey, kDefaultMarker);
    // Falls back to the stored default button when the sender is null.
    markTile(sender ? sender : m_defaultBgButton.data());
}

void SetBgImageViewController::selectImage(ui::Button *sender)
{
    if (!sender)
        return;
    // The tag is checked against the current array, because the list may have been reloaded since
    // the tile was made.
    const int index = sender->tag() - kFirstTileTag;
    if (index < 0 || index >= m_imageDataArray.size())
        return;
    const imageModele image = m_imageDataArray.at(index);
    const QString full = fullUrl(image);
    // An already cached picture is selected without downloading.
    if (imageCache().dataWithLink(full)) {
        platform::UserDefaults::standard().setString(kChoiceKey, full);
        markTile(sender);
        return;
    }
    m_loadingHUD = screenkit::makeWindowHUD(view(), screenkit::HUDLife::UntilHidden);
    if (m_loadingHUD) {
        m_loadingHUD->setMode(ui::HUD::Mode::Indeterminate);
        m_loadingHUD->setLabelText(QStringLiteral("正在下载..."));
        m_loadingHUD->show(true);
    }
    QPointer<ui::HUD> hud = m_loadingHUD;
    QPointer<ui::Button> tile = sender;
    screenkit::imageDownloader().downloadImage(
        full, kFolder, KWImageDownloader::CouldBeClean::Removable,
        platform::guard(this, [this, hud, tile, image, full](const QImage &picture, HttpError *, bool) {
            // On failure the HUD turns to text and hides after 1 second; the choice is unchanged.
            if (picture.isNull()) {
                if (hud) {
                    hud->setMode(ui::HUD::Mode::Text);
                    hud->setLabelText(QStringLiteral("下载失败"));
                    hud->hide(true, 1.0);
                }
                return;
            }
            // One record per image.
            if (!allLocalBgImageUrl().contains(image.plainUrl()))
                DataManage::shareDataManage().insertPeltoBgImageData(kTable, image.record());
            platform::UserDefaults::standard().setString(kChoiceKey, full);
            if (tile) {
                // Removes the 下载 label from the tile but leaves the button's own title label.
                for (ui::View *child : tile->subviews()) {
                    if (qobject_cast<ui::Label *>(child) && child != tile->titleLabel())
                        delete child;
                }
                markTile(tile);
            }
            // The success text appears 1 second later and hides 1 second after that.
            platform::Scheduler::instance().after(1.0, [hud] {
                if (!hud)
                    return;
                hud->setMode(ui::HUD::Mode::Text);
                hud->setLabelText(QStringLiteral("下载成功"));
                hud->hide(true, 1.0);
            });
        }));
}
