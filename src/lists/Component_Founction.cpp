/*
 * Creates component list cells by class name through the cell registry, fills them with an item
 * and downloads their pictures. achieveCompCell comes first: it reuses a cell or creates and
 * configures one. loadComp then sets a placeholder, loads the texts, and starts one or three
 * fetches, chosen by the cell class and, for ListUI7 cells, the item's style number. All fetches
 * go through one process-wide fetcher slot that falls back to the shared image downloader. Each
 * completion lands only on a cell that still exists and does not show another row.
 */
#include "lists/Component_Founction.h"

#include "core/common/CommonFun.h"
#include "core/config/UIImageExtend.h"
#include "core/image/KWImageDownloader.h"
#include "lists/ListCellRegistry.h"
#include "lists/ListStyle.h"
#include "lists/ListUI1BasedCell.h"
#include "lists/ListUI2BasedCell.h"
#include "lists/ListUI7BasedCell.h"
#include "platform/images/Image.h"
#include "platform/runtime/Log.h"
#include "platform/storage/Json.h"
#include "platform/tables/IndexPath.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"
#include "shell/ScreenKit.h"

#include <QtCore/QPointer>

using namespace ui;

namespace {

// A function-local static, so setImageFetcher and imageFetcher share one slot for the whole
// process, created on first use.
Component_Founction::ImageFetcher &fetcherSlot()
{
    static Component_Founction::ImageFetcher fetcher;
    return fetcher;
}

// Pictures are requested at twice their point size.
Image pictureImage(const QImage &image)
{
    // At scale 2, a 200-pixel-wide download shows 100 points wide.
    return Image(image, 2);
}

void fetchInto(TableViewCell *cell, TableView *table, const IndexPath &indexPath, const QString &url,
               std::function<void(const Image &, bool animated)> fill)
{
    // Wraps the caller's fill so every fetched picture reaches it as a scale-2 Image rather than a
    // raw QImage.
    auto fillScaled = [fill = std::move(fill)](const QImage &image, bool animated) {
        fill(pictureImage(image), animated);
    };
    Component_Founction::fetchPictureInto(cell, table, indexPath, url, fillScaled);
}

QString pictureUrl(const QString &host, const QString &dir, const QString &filepath, const QString &filename,
                   const QSizeF &size)
{
    return CommonFun::setImageUrl(host, dir, filepath, filename, size);
}

void onepicture(ListUICell *listCell, TableViewCell *cell, const NewsListModel &model, const IndexPath &indexPath,
                TableView *table)
{
    // The placeholder goes in first, so a reused cell does not show the previous row's picture
    // while the new one downloads.
    listCell->fillImage(Image(Component_Founction::placeholderImage()), false);
    const QString url = pictureUrl(model.hostStr, model.dirStr, model.filepathStr, model.filenameStr,
                                   listCell->indexPicSize());
    // The cell may be freed before the download ends; the guard then keeps the fill off listCell,
    // which is the same object seen through another type.
    QPointer<TableViewCell> guard(cell);
    fetchInto(cell, table, indexPath, url, [guard, listCell](const Image &image, bool animated) {
        if (guard)
            listCell->fillImage(image, animated);
    });
}

} // namespace

QString Component_Founction::reuseIdentifierWithListUIMark(const QString &listUIMark, const QString &cssId)
{
    // E.g. mark "ListUI7" with style "3" gives "ListUI7CompCell3", while mark "ListUI1" gives
    // "ListUI1Cell_component" whatever the style.
    if (listUIMark == QLatin1String("ListUI7"))
        return QStringLiteral("ListUI7CompCell") + cssId;
    return listUIMark + QStringLiteral("Cell_component");
}

QString Component_Founction::reuseIdentifierWithListUIMark(const QString &listUIMark, const QString &cssId,
                                                           const QJsonObject &component)
{
    // E.g. "ListUI1Cell_component#12" for component id 12.
    return reuseIdentifierWithListUIMark(listUIMark, cssId) + QLatin1Char('#')
        + lists::style::text(component.value(QLatin1String("id")));
}

TableViewCell *Component_Founction::achieveCompCell(const QJsonObject &component, const QString &listUIMark,
                                                    const QString &cssId, TableView *table)
{
    const QString className = reuseIdentifierWithListUIMark(listUIMark, cssId);
    const QString identifier = reuseIdentifierWithListUIMark(listUIMark, cssId, component);
    if (table) {
        // Reuse is by the component-specific identifier, while creation below is by the bare class
        // name; a reused cell skips configureListUI and keeps its earlier configuration.
        if (TableViewCell *reused = table->dequeueReusableCell(identifier))
            return reused;
    }
    TableViewCell *cell = ListCellRegistry::shared().create(className, identifier);
    if (!cell) {
        platform::Log::line(QStringLiteral("没有列表样式 %1，显示空行").arg(className));
        // The fallback cell carries the same identifier, so later requests for this component
        // reuse it, still unconfigured.
        cell = new TableViewCell(TableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        return cell;
    }
    // Only ListUICell subclasses are configured from the component; other registered cells are
    // returned as created.
    if (auto *listCell = dynamic_cast<ListUICell *>(cell))
        listCell->configureListUI(component);
    return cell;
}

TableViewCell *Component_Founction::loadComp(TableViewCell *cell, const NewsListModel &model,
                                             const IndexPath &indexPath, TableView *table)
{
    auto *listCell = dynamic_cast<ListUICell *>(cell);
    if (!listCell)
        return cell;
    // The placeholder is set before the texts, so the picture slot is reset even for styles that
    // start no fetch.
    listCell->fillImage(Image(placeholderImage()), false);
    listCell->loadListUIData(&model);
    if (qobject_cast<ListUI1Cell_component *>(cell) || qobject_cast<ListUI2Cell_component *>(cell)) {
        onepicture(listCell, cell, model, indexPath, table);
    } else if (qobject_cast<ListUI7BasedCell *>(cell)) {
        // ListUI7 cells branch on the item's style number: 1 and 2 start no fetch, 5 fetches three
        // pictures, and any other number fetches one.
        const qint64 style = platform::json::integerValue(model.cssId);
        if (style == 1 || style == 2)
            return cell;
        if (style == 5) {
            auto *three = dynamic_cast<ListUIThreePictureCell *>(cell);
            // A style-5 item in a cell that is not a three-picture cell gets its texts only.
            if (!three)
                return cell;
            const QString urls[3] = {
                pictureUrl(model.hostStr1, model.dirStr1, model.filepathStr1, model.filenameStr1,
                           listCell->indexPicSize()),
                pictureUrl(model.hostStr2, model.dirStr2, model.filepathStr2, model.filenameStr2,
                           listCell->indexPicSize()),
                pictureUrl(model.hostStr3, model.dirStr3, model.filepathStr3, model.filenameStr3,
                           listCell->indexPicSize()),
            };
            QPointer<TableViewCell> guard(cell);
            // Each slot is fetched on its own, and the index captured by value routes each picture
            // to its own slot; an empty URL skips that slot.
            for (qint64 index = 0; index < 3; ++index) {
                if (urls[index].isEmpty())
                    continue;
                fetchInto(cell, table, indexPath, urls[index], [guard, three, index](const Image &image, bool animated) {
                    if (guard)
                        three->fillImage(image, animated, index);
                });
            }
            return cell;
        }
        onepicture(listCell, cell, model, indexPath, table);
    }
    return cell;
}

bool Component_Founction::justDicHasData(const QMap<QString, NewsListModelList> &components)
{
    // Returns true at the first non-empty list, so an empty map, or one holding only empty lists,
    // gives false.
    for (const NewsListModelList &items : components)
        if (!items.isEmpty())
            return true;
    return false;
}

bool Component_Founction::justDicHasData(const QJsonValue &object)
{
    if (!object.isObject()) {
        platform::Log::line(QStringLiteral("不是一个字典"));
        return false;
    }
    for (const QJsonValue &value : object.toObject()) {
        // Only non-empty arrays or dictionaries count; strings, numbers and empty containers do
        // not, e.g. {"a":[],"b":"x"} gives false.
        if ((value.isArray() && !value.toArray().isEmpty()) || (value.isObject() && !value.toObject().isEmpty()))
            return true;
    }
    return false;
}

void Component_Founction::loadCellWithModel(const NewsListModel &model, const IndexPath &indexPath,
                                            TableViewCell *cell, TableView *table)
{
    // Any other cell class is left untouched.
    if (!qobject_cast<ListUI1Cell_component *>(cell) && !qobject_cast<ListUI2Cell_component *>(cell))
        return;
    onepicture(dynamic_cast<ListUICell *>(cell), cell, model, indexPath, table);
}

void Component_Founction::setImageFetcher(ImageFetcher fetcher)
{
    // Replaces any earlier fetcher; an empty function makes imageFetcher fall back to the
    // downloader again.
    fetcherSlot() = std::move(fetcher);
}

// Completion rule: fill only while the cell is off screen or still shows the row.
void Component_Founction::fetchPictureInto(TableViewCell *cell, TableView *table, const IndexPath &indexPath,
                                           const QString &url, std::function<void(const QImage &, bool animated)> fill)
{
    QPointer<TableViewCell> guardCell(cell);
    QPointer<TableView> guardTable(table);
    // The completion keeps the row it was asked for and compares it with the row the table now
    // maps the cell to.
    imageFetcher()(url, [=](const QImage &image, bool fromCache) {
        if (image.isNull() || !guardCell)
            return;
        // With the table gone, or with the cell off screen (no index path), the fill goes ahead;
        // only a cell now showing a different row drops the image.
        if (guardTable) {
            const std::optional<IndexPath> now = guardTable->indexPathForCell(guardCell);
            if (now && *now != indexPath)
                return;
        }
        // A picture from the cache fills without animation; a fresh download animates.
        fill(image, !fromCache);
    });
}

Component_Founction::ImageFetcher Component_Founction::imageFetcher()
{
    // An installed fetcher is returned as it is; otherwise each call builds a new adapter over the
    // shared downloader that drops its error argument.
    if (fetcherSlot())
        return fetcherSlot();
    return [](const QString &url, ImageHandler handler) {
        screenkit::imageDownloader().downloadImage(url, [handler](const QImage &image, HttpError *, bool fromCache) {
            handler(image, fromCache);
        });
    };
}

QImage Component_Founction::placeholderImage()
{
    return UIImageExtend::imageFromContentWithFileName(QStringLiteral("100x100.png"));
}
