#pragma once

#include "lists/ListStyle.h"

#include <QtCore/QJsonObject>
#include <QtCore/QSizeF>

class NewsListModel;
namespace ui {
class Image;
}

// What the list screen and the cell factory call on a list cell. A cell that does not offer
// one of these does not derive from the interface (a carousel cell offers none).
class ListUICell {
public:
    virtual ~ListUICell() = default;
    // First call only: the style and the layout are applied once per cell.
    virtual void configureListUI(const ListStyle &style) = 0;
    // The same from a style dictionary, read only while the cell has no style (the list screen
    // configures every cell it shows).
    void configureListUI(const QJsonObject &style)
    {
        if (!hasListStyle())
            configureListUI(ListStyle::fromDictionary(style));
    }
    virtual bool hasListStyle() const = 0;
    // nullptr (not a list item) changes nothing.
    virtual void loadListUIData(const NewsListModel *item) = 0;
    virtual void fillImage(const ui::Image &image, bool animated) = 0;
    // The picture size pictures are requested at; zero without a picture.
    virtual QSizeF indexPicSize() const = 0;
};

// Cells with three pictures in a row.
class ListUIThreePictureCell {
public:
    virtual ~ListUIThreePictureCell() = default;
    // Index 0, 1 or 2; any other index does nothing.
    virtual void fillImage(const ui::Image &image, bool animated, qint64 index) = 0;
    // Empties the three places (a reused cell never shows another row's pictures).
    virtual void clearPictures() = 0;
};
