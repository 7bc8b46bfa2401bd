/*
 * Declares the tab-strip view and the delegate that feeds it pages and hears its events. The
 * delegate supplies the tab count and one view per tab, and is told of edge drags and selected
 * tabs; those three notices do nothing by default. The view keeps public style fields that buildUI
 * and the marker read when they build, the selection held as a button tag, and the flags that
 * order a selection's animation.
 */
#pragma once

#include "platform/runtime/WeakSlot.h"
#include "platform/views/ScrollView.h"
#include "platform/views/View.h"

#include <QtCore/QList>
#include <QtGui/QColor>

namespace ui {
class Button;
class GestureRecognizer;
class ImageView;
} // namespace ui

class SUNSlideSwitchView;

// The view holds it through a WeakSlot, which this WeakAnchor base allows.
class SUNSlideSwitchViewDelegate : public platform::WeakAnchor {
public:
    virtual ~SUNSlideSwitchViewDelegate() = default;
    virtual unsigned numberOfTab(SUNSlideSwitchView *view) = 0;
    // Asked again for the same index, it answers the same page.
    virtual ui::View *slideSwitchViewViewOfTab(SUNSlideSwitchView *view, unsigned index) = 0;
    virtual void slideSwitchViewPanLeftEdge(SUNSlideSwitchView *view, ui::GestureRecognizer &pan)
    {
        Q_UNUSED(view);
        Q_UNUSED(pan);
    }
    virtual void slideSwitchViewPanRightEdge(SUNSlideSwitchView *view, ui::GestureRecognizer &pan)
    {
        Q_UNUSED(view);
        Q_UNUSED(pan);
    }
    // Called after each buildUI and after each finished selection animation; index counts only the
    // pages that were kept.
    virtual void slideSwitchViewDidselectTab(SUNSlideSwitchView *view, unsigned index)
    {
        Q_UNUSED(view);
        Q_UNUSED(index);
    }
};

// A strip of tab titles over a paged row of tables: a tap on a title or a swipe of the pages
// selects a tab; a marker follows the selected title.
class SUNSlideSwitchView : public ui::View, public ui::ScrollViewDelegate {
    Q_OBJECT
public:
    // Values for shadowImagePosition, which is a plain qint64; any other value leaves the marker
    // where it is.
    enum ShadowPosition : qint64 { NoShadow = 0, Underline = 1, Block = 2 };
    // Button tags are FirstButtonTag plus the tab index, and the selection is stored as such a
    // tag.
    static constexpr qint64 FirstButtonTag = 100;
    static constexpr double MarkerAnimationDuration = 0.25;
    // How far, in the pan's translation, a drag past the first or last page must go before the
    // delegate hears of it.
    static constexpr double EdgePanDistance = 100;

    explicit SUNSlideSwitchView(const QRectF &frame);
    ~SUNSlideSwitchView() override;

    QString className() const override { return QStringLiteral("SUNSlideSwitchView"); }

    ui::ScrollView *rootScrollView() const { return m_rootScrollView; }
    ui::ScrollView *topScrollView() const { return m_topScrollView; }
    double columnHeight() const { return m_columnHeight; }
    void setColumnHeight(double height);
    qint64 userSelectedChannelID() const { return m_userSelectedChannelID; }
    QList<ui::View *> viewArray() const { return m_viewArray; }
    SUNSlideSwitchViewDelegate *slideSwitchViewDelegate() const { return m_delegate; }
    void setSlideSwitchViewDelegate(SUNSlideSwitchViewDelegate *delegate) { m_delegate = delegate; }

    QColor tabItemNormalColor;
    QColor tabItemSelectedColor;
    double itemTextSize { 0 };
    // Replaced by buildUI when averageLayout is on: 0 for Underline, otherwise 8.
    double itemMargin { 0 };
    bool averageLayout { false };
    QColor shadowImageColor;
    double shadowImageHeight { 0 };
    qint64 shadowImagePosition { NoShadow };

    ui::View *markerView() const;
    ui::Button *buttonForTab(int index) const;

    void buildUI();
    void selectNameButton(ui::Button *button);

    // ScrollViewDelegate, for the pages
    void scrollViewWillBeginDragging(ui::ScrollView &scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView &scrollView) override;

protected:
    void layoutSubviews() override;

private:
    void createNameButtons();
    void placeMarker(ui::Button *button);
    void adjustScrollViewContentX(ui::Button *button);
    void scrollHandlePan(ui::GestureRecognizer &pan);

    ui::ScrollView *m_rootScrollView { nullptr };
    ui::ScrollView *m_topScrollView { nullptr };
    ui::View *m_topLine { nullptr };
    ui::ImageView *m_shadowImageView { nullptr };
    double m_columnHeight { 0 };
    // Tag of the selected tab's button, not its index.
    qint64 m_userSelectedChannelID { FirstButtonTag };
    QList<ui::View *> m_viewArray;
    platform::WeakSlot<SUNSlideSwitchViewDelegate> m_delegate;
    double m_userContentOffsetX { 0 };
    // Set by buildUI; layoutSubviews does nothing before it.
    bool m_built { false };
    bool m_inAnimation { false };
    // Set when a swipe selects a tab, so the selection does not page the pages again; cleared once
    // that selection is handled.
    bool m_fromPages { false };
};
