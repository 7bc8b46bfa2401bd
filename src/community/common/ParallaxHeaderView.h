#pragma once

#include "platform/controls/Button.h"
#include "platform/images/Image.h"
#include "platform/runtime/WeakSlot.h"
#include "platform/views/View.h"

#include <QtCore/QPointer>

namespace ui {
class ImageView;
class Label;
class ScrollView;
} // namespace ui

// Told which header button was pressed.
class ParallaxHeaderViewDelegate : public platform::WeakAnchor {
public:
    virtual ~ParallaxHeaderViewDelegate() = default;
    virtual void headerViewButtonDidClick(ui::Button *button) = 0;
};

// The large picture header of the community feeds and of a member's community page, used as a
// table's header view: a background picture with an avatar, a name, a text line, a signature, a
// friends line and an about-me button laid over it. While the table scrolls up the picture moves
// at half speed and a blurred copy of the header fades in; pulled down, the picture stretches
// over the gap. The header fills none of its views; its users set texts, pictures and visibility.
// The delegate is held weakly: once it is destroyed, presses do nothing.
class ParallaxHeaderView : public ui::View, public ParallaxHeaderViewDelegate {
    Q_OBJECT
public:
    static constexpr int LastReplyOrderTag = 33333;
    static constexpr int NewestOrderTag = 33334;
    static constexpr int AboutMeTag = 33335;

    // A header of that size, its views placed by the main screen's width, without a picture.
    static ParallaxHeaderView *parallaxHeaderViewWithCGSize(const QSizeF &size);
    static ParallaxHeaderView *parallaxHeaderViewWithImage(const ui::Image &image, const QSizeF &size);

    QString className() const override { return QStringLiteral("ParallaxHeaderView"); }

    ui::Image headerImage() const { return m_headerImage; }
    // Shows the picture and refreshes the blurred copy.
    void setHeaderImage(const ui::Image &image);
    // Called with the table's content offset on every scroll.
    void layoutHeaderViewForScrollViewOffset(const QPointF &offset);
    // Renders the header and shows the rendering, blurred and tinted, in the blurred copy.
    void refreshBlurViewForNewImage();
    ui::Image screenShotOfView(ui::View *view) const;

    // The action of the header's buttons, by the pressed button's tag: the about-me button, or one
    // of the two order buttons a user put into the background (it becomes the selected one).
    void headerViewButtonDidClick(ui::Button *button) override;

    ParallaxHeaderViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(ParallaxHeaderViewDelegate *delegate) { m_delegate = delegate; }

    // Order buttons are not made by the header; a user that shows them keeps them here.
    ui::Button *nReplyBtn() const { return m_nReplyBtn; }
    void setNReplyBtn(ui::Button *button) { m_nReplyBtn = button; }
    ui::Button *nTextBtn() const { return m_nTextBtn; }
    void setNTextBtn(ui::Button *button) { m_nTextBtn = button; }
    ui::Label *label() const { return m_label; }
    ui::Button *aboutMeBtn() const { return m_aboutMeBtn; }
    ui::Label *aboutMeCount() const { return m_aboutMeCount; }
    ui::ImageView *sqView() const { return m_sqView; }
    ui::Label *sqNameLabel() const { return m_sqNameLabel; }
    ui::Label *sqMemberLabel() const { return m_sqMemberLabel; }
    ui::Label *sqTextLabel() const { return m_sqTextLabel; }
    ui::Label *laSignature() const { return m_laSignature; }
    ui::Label *laFriends() const { return m_laFriends; }
    ui::Label *laRelation() const { return m_laRelation; }
    ui::ScrollView *imageScrollView() const { return m_imageScrollView; }
    ui::ImageView *imageView() const { return m_imageView; }
    ui::ImageView *bluredImageView() const { return m_bluredImageView; }

protected:
    explicit ParallaxHeaderView(const QSizeF &size);

private:
    void initialSetupForDefaultHeader();
    ui::Label *addLabel(const QRectF &frame, qreal fontSize, ui::TextAlignment alignment, bool shadow);

    QPointer<ui::Button> m_nReplyBtn;
    QPointer<ui::Button> m_nTextBtn;
    ui::Label *m_label { nullptr };
    ui::Button *m_aboutMeBtn { nullptr };
    ui::Label *m_aboutMeCount { nullptr };
    ui::Image m_headerImage;
    ui::ImageView *m_sqView { nullptr };
    ui::Label *m_sqNameLabel { nullptr };
    ui::Label *m_sqMemberLabel { nullptr };
    ui::Label *m_sqTextLabel { nullptr };
    ui::Label *m_laSignature { nullptr };
    ui::Label *m_laFriends { nullptr };
    ui::Label *m_laRelation { nullptr };
    platform::WeakSlot<ParallaxHeaderViewDelegate> m_delegate;
    ui::ScrollView *m_imageScrollView { nullptr };
    ui::ImageView *m_imageView { nullptr };
    ui::ImageView *m_bluredImageView { nullptr };
};
