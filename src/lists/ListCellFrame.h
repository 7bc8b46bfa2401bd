#pragma once

#include "lists/BVSupperScriptManager.h"
#include "lists/ListUICell.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/images/Image.h"
#include "platform/layout/LayoutConstraint.h"
#include "platform/layout/VisualFormat.h"
#include "platform/tables/TableViewCell.h"

#include <QtCore/QJsonObject>

#include <optional>

namespace ui {
class ImageView;
}
class BVExtensionView;
class KWHighlightedLabel;

// The frame every list cell style shares: a panel inset from the cell's sides carrying the
// title, the extension rows and the member's pictures; a divider under the panel; corner
// badges; a panel look that changes while the row is touched. Configured once from a style
// dictionary; loaded with one item after another.
class ListCellFrame : public ui::TableViewCell, public ListUICell {
    Q_OBJECT
public:
    // The members' differences within the frame.
    struct Look {
        bool clearBackground { false };
        ui::LineBreakMode titleLineBreak { ui::LineBreakMode::WordWrapping };
        QString panelFormat;
        QString dividerFormat;
        QString verticalFormat;
    };
    static const QString kPanelP1, kPanelP2, kPanelP3, kDividerD1, kDividerD2, kVerticalV1, kVerticalV2,
        kVerticalV3;

    ListCellFrame(const Look &look, const QString &reuseIdentifier);
    ~ListCellFrame() override;

    using ListUICell::configureListUI;
    void configureListUI(const ListStyle &style) override;
    bool hasListStyle() const override { return m_style.has_value(); }
    void loadListUIData(const NewsListModel *item) override;
    void fillImage(const ui::Image &image, bool animated) override;
    QSizeF indexPicSize() const override { return m_sizeIndexPic; }

    void setSelected(bool selected, bool animated) override;
    void setHighlighted(bool highlighted, bool animated) override;
    void layoutSubviews() override;

    ui::ImageView *viewContentBackground() const { return m_panel; }
    ui::Label *lblTitle() const { return m_title; }
    KWHighlightedLabel *viewSeparator() const { return m_separator; }
    BVExtensionView *viewExtension() const { return m_extension; }
    BVSupperScriptManager &ssManager() { return m_ssManager; }
    const std::optional<QJsonObject> &dictConfigure() const { return m_dictConfigure; }
    // The style read at configuration; nullptr before.
    const ListStyle *style() const { return m_style ? &*m_style : nullptr; }
    bool didSetupConstraints() const { return m_didSetupConstraints; }
    double titleMaxWidth() const { return m_titleMaxWidth; }
    // How much narrower than titleMaxWidth() the title is for the current item: the room it
    // leaves to the badges shown in the panel's top corners (see keepTitleClearOfBadges).
    double titleBadgeClearance() const { return m_titleClearance; }
    bool hasTitle() const { return m_titleSize != 0; }
    // The single picture of a one-picture member, else nullptr.
    virtual ui::ImageView *imgvIndexPic() const { return nullptr; }

    // The smallest height the content view's constraints allow at `width` (the row height
    // less the 1-point separator the list adds).
    double compressedHeight(double width);

protected:
    // The member's inner layout inside the panel, run once from the common layout.
    virtual void installInnerLayout(bool withTitle) = 0;
    // What the member keeps beside the title for a picture.
    virtual double titleReserve() const { return 0; }
    virtual double extensionReserve() const { return titleReserve(); }
    // The first badge host; nullptr gives the manager a placeholder.
    virtual ui::View *firstBadgeView() const { return imgvIndexPic(); }
    void configureConstraintsAtOnce();
    void installInPanel(const QString &format);
    void addPictureView(ui::ImageView *picture, const QString &name);
    double metric(const QString &name) const;
    // Single-picture fill on `picture`: cleared when hidden, else shown, fading in when animated.
    static void fillPicture(ui::ImageView *picture, const ui::Image &image, bool animated);
    // Shows `image` on `picture`, fading it in over 0.5 s when `animated`.
    static void fadeInPicture(ui::ImageView *picture, const ui::Image &image, bool animated);

    ui::VisualFormat::Metrics m_metrics;
    ui::VisualFormat::Views m_views;
    QSizeF m_sizeIndexPic;
    double m_titleMaxWidth { 0 };

private:
    struct PanelLook {
        ui::Image image;
        QColor colour;
        QImage pattern;
    };
    static PanelLook lookOf(const QJsonValue &dictionary);
    void showLook(const PanelLook &look);

    // A rule tying one edge of the title to the same edge of the panel, with the title's
    // distance from that edge (inward) as the member's layout set it.
    struct TitleTie {
        ui::LayoutConstraintPtr constraint;
        double sign { 1 };
        double baseDistance { 0 };
        double distance() const;
        void setDistance(double distance) const;
    };
    TitleTie findTitleTie(ui::LayoutAttribute edge) const;
    // A title that starts at the panel's top and runs to its side edge would run under a badge
    // shown in that top corner (of the panel, or of the content view over it): that side of
    // the title then keeps the badge's reach plus the standard space from the edge, so the
    // title wraps before it. Other titles, and items without such a badge, keep the member's
    // layout.
    void keepTitleClearOfBadges();

    Look m_look;
    ui::ImageView *m_panel;
    ui::Label *m_title;
    KWHighlightedLabel *m_separator;
    BVExtensionView *m_extension;
    BVSupperScriptManager m_ssManager;
    std::optional<QJsonObject> m_dictConfigure;
    std::optional<ListStyle> m_style;
    PanelLook m_normal;
    PanelLook m_touched;
    double m_titleSize { 0 };
    bool m_didSetupConstraints { false };
    TitleTie m_titleTop;
    TitleTie m_titleLeft;
    TitleTie m_titleRight;
    double m_titleClearance { 0 };
};
