#pragma once

#include "lists/ColumnModel.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <functional>

namespace ui {
class TableView;
class TableViewCell;
struct IndexPath;
}

// The component cell factory: names a component's cell class from its list mark and an item's
// style number, creates and configures such cells through the cell registry, fills a cell
// with an item and fetches the item's pictures into it.
class Component_Founction {
public:
    // A picture fetch: calls back with the image (null on failure) and whether it came from
    // the cache. The application installs its image downloader here at start-up; until then
    // the factory uses one of its own.
    using ImageHandler = std::function<void(const QImage &image, bool fromCache)>;
    using ImageFetcher = std::function<void(const QString &url, ImageHandler handler)>;

    // "ListUI7CompCell" + style number for "ListUI7", else mark + "Cell_component": the class.
    static QString reuseIdentifierWithListUIMark(const QString &listUIMark, const QString &cssId);
    // The reuse identifier of a component's cells: the class name with the component id, so
    // one component's cell never carries another component's style.
    static QString reuseIdentifierWithListUIMark(const QString &listUIMark, const QString &cssId,
                                                 const QJsonObject &component);
    // A reused cell unchanged, or a new configured one. A mark or style number that names no
    // cell class gives a plain empty cell (with a console line), since the table needs a cell.
    static ui::TableViewCell *achieveCompCell(const QJsonObject &component, const QString &listUIMark,
                                              const QString &cssId, ui::TableView *table);
    // Fills the cell with the item and starts its picture downloads; a picture that arrives
    // after the cell was reused for another row is dropped.
    static ui::TableViewCell *loadComp(ui::TableViewCell *cell, const NewsListModel &model,
                                       const ui::IndexPath &indexPath, ui::TableView *table);
    // Whether any component of a column has items.
    static bool justDicHasData(const QMap<QString, NewsListModelList> &components);
    // The same for a JSON value; anything but a dictionary logs "不是一个字典" and answers false.
    static bool justDicHasData(const QJsonValue &object);
    // Placeholder and index picture for one-picture component cells only; texts untouched.
    static void loadCellWithModel(const NewsListModel &model, const ui::IndexPath &indexPath,
                                  ui::TableViewCell *cell, ui::TableView *table);

    // Fetches a row's picture for a cell: `fill` gets the image (pixels at twice the points)
    // unless it is null, the cell has gone, or the cell now shows another row.
    static void fetchPictureInto(ui::TableViewCell *cell, ui::TableView *table, const ui::IndexPath &indexPath,
                                 const QString &url, std::function<void(const QImage &image, bool animated)> fill);

    static void setImageFetcher(ImageFetcher fetcher);
    static ImageFetcher imageFetcher();
    // The packaged placeholder "100x100.png".
    static QImage placeholderImage();
};
