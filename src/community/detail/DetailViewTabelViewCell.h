#pragma once

#include "community/common/CommunityCellKit.h"

#include "platform/runtime/WeakSlot.h"
#include "platform/tables/TableViewCell.h"

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>

#include <optional>

class ImageModel;
class helpDetailData;

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

// Told of a picture tap in a post's body (the picture's index in `mdlContentImageArray`) and, by
// the picture strip variant only, of a tap on the author's avatar.
class DetailViewTabelViewCellDelegate : public platform::WeakAnchor {
public:
    virtual ~DetailViewTabelViewCellDelegate() = default;
    virtual void showFullImage(int index) = 0;
    virtual void UserImageViewClickGotoUserCenter(ui::Button *button) = 0;
};

// The header both body cells share: the avatar, the name (at most 160 wide), the time against
// the right margin and the place between them, `top` points lower in the strip variant.
struct DetailHeaderLayout : community::cells::AuthorLineLayout {
    static DetailHeaderLayout forPost(const helpDetailData &post, double width, double top = 0);
};

// Where a post's body goes in the post detail: the text cut at its picture markers, each piece
// followed by the picture of its position, on a cursor held in single precision. The body
// cell's fill and its row height both come from here.
struct DetailBodyLayout {
    struct Picture {
        int index { 0 };
        QRectF frame;
        QString address; // empty: the placeholder stays
    };
    struct Segment {
        QString text;
        QRectF label;
        std::optional<Picture> picture;
    };

    DetailHeaderLayout header;
    QList<Segment> segments;
    double height { 0 };

    // Without the header when only the height is wanted.
    static DetailBodyLayout forPost(const helpDetailData &post, double width, bool withHeader = true);
    // A picture's height at the body's width: its proportions taken in single precision, those of
    // 400 x 250 when its width or height is not a positive number.
    static float pictureHeight(const ImageModel &picture, double width);
    // The fitted height of a body text at the screen width (18 points, leading 4, at W - 20).
    static double textHeight(const QString &text, double width);
};

// The post detail's first row: the author's header above the post's text with its pictures in
// the places the composer marked. A picture shows "400x250.png" until its download arrives, then
// (fading in when it came from the network) becomes tappable and tells the delegate its index.
class DetailViewTabelViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("DetailViewTabelViewCell id");
    static inline const QString kPicturePlaceholder = QStringLiteral("400x250.png");

    DetailViewTabelViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Subtitle,
                            const QString &reuseIdentifier = kReuseIdentifier);
    ~DetailViewTabelViewCell() override;

    QString className() const override { return QStringLiteral("DetailViewTabelViewCell"); }

    void loadDataForDetailViewCellWithModel(const helpDetailData &post);
    void loadDataForDetailViewCellWithModel(const helpDetailData &post, double width);
    static double cellHeightForDetailCellWithModel(const helpDetailData &post);
    static double cellHeightForDetailCellWithModel(const helpDetailData &post, double width);

    DetailViewTabelViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(DetailViewTabelViewCellDelegate *delegate) { m_delegate = delegate; }

    // The action of a loaded picture: tells the delegate the picture's index (its tag).
    void showFullScreenImage(ui::Button *button);

    ui::ImageView *userImageView() const { return m_userImageView; }
    ui::Label *userNameLabel() const { return m_userNameLabel; }
    ui::Label *userLocationLabel() const { return m_userLocationLabel; }
    ui::Label *userTimeLabel() const { return m_userTimeLabel; }
    // The body's text labels and picture buttons of the last fill, in order.
    QList<ui::Label *> bodyLabels() const { return m_bodyLabels; }
    QList<ui::Button *> pictureButtons() const { return m_pictureButtons; }
    QString pictureAddress(const ui::View *view) const { return m_pictures.address(view); }

private:
    void clearBody();

    platform::WeakSlot<DetailViewTabelViewCellDelegate> m_delegate;
    community::cells::CellPictures m_pictures { this };
    ui::ImageView *m_userImageView { nullptr };
    ui::Label *m_userNameLabel { nullptr };
    ui::Label *m_userLocationLabel { nullptr };
    ui::Label *m_userTimeLabel { nullptr };
    QList<ui::Label *> m_bodyLabels;
    QList<ui::Button *> m_pictureButtons;
};

namespace community::cells {
// The header's views as both body cells make them, added to `parent`.
using DetailHeaderViews = AuthorLineLabels;
DetailHeaderViews makeDetailHeaderLabels(ui::View *parent, double width);
void fillDetailHeader(const DetailHeaderLayout &layout, const DetailHeaderViews &views);
// A body text label: 18 points, black, leading 4, as many lines as it needs.
ui::Label *makeBodyLabel(const QString &text, const QRectF &frame);
} // namespace community::cells
