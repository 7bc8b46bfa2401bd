#pragma once

#include "lists/ListStyle.h"
#include "platform/views/ScrollView.h"
#include "platform/runtime/WeakSlot.h"
#include "platform/views/View.h"

#include <QtCore/QJsonObject>

#include <memory>
#include <optional>

namespace platform {
class Timer;
}
namespace ui {
class Button;
class ImageView;
class Label;
}
class BrimvalePageController;
class KWSliderController;

// Supplies the carousel's pictures; an operation answering nullopt counts as not answered.
class KWSliderViewDataSource : public platform::WeakAnchor {
public:
    virtual ~KWSliderViewDataSource() = default;
    virtual std::optional<int> numberOfImagesInSliderViewController(KWSliderController &) { return std::nullopt; }
    virtual std::optional<QString> sliderViewControllerTitleWithIndex(KWSliderController &, int) { return std::nullopt; }
    virtual std::optional<QString> sliderViewControllerSubTitleWithIndex(KWSliderController &, int)
    {
        return std::nullopt;
    }
    virtual std::optional<QString> sliderViewControllerImageLinkWithIndex(KWSliderController &, int)
    {
        return std::nullopt;
    }
};

class KWSliderViewDelegate : public platform::WeakAnchor {
public:
    virtual ~KWSliderViewDelegate() = default;
    virtual void sliderViewControllerDidSelectAtIndex(KWSliderController &, int index) { Q_UNUSED(index); }
};

// The picture carousel: a paged row of pictures with a title over a shade band, a page
// indicator, optional automatic advance (wrapping to the first picture) and taps by index.
class KWSliderController : public ui::View, public ui::ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr int kButtonTag = 10000;

    // The given height is replaced by the one the settings give.
    KWSliderController(const QRectF &frame, const QJsonObject &configure);
    KWSliderController(const QRectF &frame, const SlideStyle &configure);
    // Margins and picture height scaled (widths are not); the shade stays opaque.
    KWSliderController(const QRectF &frame, const QJsonObject &configure, double scale);
    ~KWSliderController() override;
    QString className() const override { return QStringLiteral("KWSliderController"); }

    void reloadData();
    void scrollViewDidScroll(ui::ScrollView &scrollView) override;
    void selectImage(ui::Button *button);
    void setCanScrollerAuto(bool on);
    bool canScrollerAuto() const { return m_canScrollerAuto; }
    void autoScroller();

    KWSliderViewDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(KWSliderViewDataSource *dataSource) { m_dataSource = dataSource; }
    KWSliderViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(KWSliderViewDelegate *delegate) { m_delegate = delegate; }
    ui::Label *titleLabel() const { return m_titleLabel; }
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index) { m_currentIndex = index; }
    QSizeF indexPicSize() const { return m_pictureFrame.size(); }
    ui::ScrollView *pictureScroller() const { return m_scroller; }
    ui::ImageView *shade() const { return m_shade; }
    // nullptr when the indicator style is "NULL".
    BrimvalePageController *pageIndicator() const { return m_indicator; }
    int pageCount() const { return m_pageCount; }
    double autoAdvanceInterval() const { return m_interval; }

private:
    void build(const QRectF &frame, const SlideStyle &configure, double scale, bool scaled);
    QString titleAt(int index);
    // Shows the title, shade and indicator for `count` pictures and sizes the scroller to them.
    void applyPageCount(int count);
    // The tappable page of picture `i`, its placeholder shown until the picture at `link` comes.
    ui::Button *makePage(int i, const QString &link, const QSizeF &page);

    ui::ScrollView *m_scroller { nullptr };
    QRectF m_pictureFrame;
    int m_pageCount { 0 };
    int m_currentIndex { 0 };
    platform::WeakSlot<KWSliderViewDataSource> m_dataSource;
    platform::WeakSlot<KWSliderViewDelegate> m_delegate;
    double m_interval { 0 };
    bool m_canScrollerAuto { false };
    std::shared_ptr<platform::Timer> m_timer;
    ui::ImageView *m_shade { nullptr };
    BrimvalePageController *m_indicator { nullptr };
    ui::Label *m_titleLabel { nullptr };
};
