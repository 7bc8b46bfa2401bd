#pragma once

#include "community/common/CommunityCellKit.h"

#include "platform/runtime/WeakSlot.h"
#include "platform/tables/TableViewCell.h"

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtCore/QStringList>

class zanModel;

namespace ui {
class Button;
class ImageView;
} // namespace ui

// Told of a tap on the likes strip's like button, or on a liker's avatar (whose tag less 400000
// is the like's index in the list).
class ZanHeadViewListCellDelegate : public platform::WeakAnchor {
public:
    virtual ~ZanHeadViewListCellDelegate() = default;
    virtual void ZanHeadViewListCellBtnClick(ui::Button *button) = 0;
    virtual void UserImageViewClickGotoUserCenter(ui::Button *button) = 0;
};

// Where the likes strip puts its avatars, rows of as many as fit right of the like button (at
// least one), and how high the strip is.
struct ZanStripLayout {
    QList<QRectF> avatars;
    QStringList addresses;
    double height { 40 };

    // The avatars in a row: (W - 90) / 25, at least one.
    static int perRow(double width);
    static ZanStripLayout forLikes(const QList<zanModel> &likes, double width, bool withAddresses = true);
};

// The post detail's likes row: the like button with the number of likes, and the likers'
// avatars in rows beside it. The screen sets the button's selected state and may change its
// title; every tap goes to the delegate.
class ZanHeadViewListCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static constexpr int kZanTag = 400100;
    static constexpr int kAvatarTagBase = 400000;

    ZanHeadViewListCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                        const QString &reuseIdentifier = QString());

    QString className() const override { return QStringLiteral("ZanHeadViewListCell"); }

    void loadZanHeadViewDataWithArray(const QList<zanModel> &likes);
    void loadZanHeadViewDataWithArray(const QList<zanModel> &likes, double width);
    static double cellHeightForDetailZanCellWithArray(const QList<zanModel> &likes);
    static double cellHeightForDetailZanCellWithArray(const QList<zanModel> &likes, double width);

    // The actions of the like button and of the avatars, passed on to the delegate.
    void ZanHeadViewListCellBtnClick(ui::Button *button);
    void UserImageViewClickGotoUserCenter(ui::Button *button);

    ZanHeadViewListCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(ZanHeadViewListCellDelegate *delegate) { m_delegate = delegate; }
    ui::Button *zan() const { return m_zan; }
    ui::ImageView *lineImage() const { return m_lineImage; }
    QList<ui::Button *> avatars() const { return m_avatars; }
    QString pictureAddress(const ui::View *view) const { return m_pictures.address(view); }

private:
    platform::WeakSlot<ZanHeadViewListCellDelegate> m_delegate;
    community::cells::CellPictures m_pictures { this };
    ui::Button *m_zan { nullptr };
    ui::ImageView *m_lineImage { nullptr };
    QList<ui::Button *> m_avatars;
};
