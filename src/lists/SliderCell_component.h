/*
 * Declares the table cell of a "Slider" component, which hosts a KWSliderController carousel and
 * is also its data source and delegate through the overrides below. The carousel's count, titles,
 * subtitles and image links come from the items kept by loadCellWithStyleFile, and
 * SliderCellDelegate is the interface through which the list screen receives taps.
 */
#pragma once

#include "lists/ColumnModel.h"
#include "lists/KWSliderController.h"
#include "platform/runtime/WeakSlot.h"
#include "platform/tables/TableViewCell.h"

#include <QtCore/QJsonObject>

// Receives carousel taps: the list screen.
class SliderCellDelegate : public platform::WeakAnchor {
public:
    virtual ~SliderCellDelegate() = default;
    // The tapped index together with the item model at that index.
    virtual void didSelectImage(qint64 index, const NewsListModelPtr &model) = 0;
};

// The table cell of a "Slider" component: hosts the carousel and feeds it the items.
class SliderCell_component : public ui::TableViewCell, public KWSliderViewDataSource, public KWSliderViewDelegate {
    Q_OBJECT
public:
    // The configure dictionary is the style passed as sliderConfigureDic; the delegate may be
    // null.
    SliderCell_component(const QString &reuseIdentifier, const QJsonObject &sliderConfigureDic,
                         SliderCellDelegate *delegate);
    QString className() const override { return QStringLiteral("SliderCell_component"); }

    // marginTop + marginBottom + whScale x (screen width - marginLeft - marginRight).
    static double heightForCellWithStyleFile(const QJsonObject &slide, const NewsListModelList &items = {});
    // Keeps the items and reloads the carousel.
    void loadCellWithStyleFile(const QJsonObject &style, const NewsListModelList &items);
    void setSlideDelegateCell();
    void setSlideDelegateNil();

    KWSliderController *cellSliderView() const { return m_slider; }
    const NewsListModelList &dataArray() const { return m_dataArray; }
    const QJsonObject &configureDic() const { return m_configureDic; }
    SliderCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(SliderCellDelegate *delegate) { m_delegate = delegate; }

    // Each data-source answer is optional, so the cell can return no value instead of a made-up
    // one.
    std::optional<int> numberOfImagesInSliderViewController(KWSliderController &) override;
    std::optional<QString> sliderViewControllerTitleWithIndex(KWSliderController &, int index) override;
    std::optional<QString> sliderViewControllerSubTitleWithIndex(KWSliderController &, int index) override;
    std::optional<QString> sliderViewControllerImageLinkWithIndex(KWSliderController &, int index) override;
    void sliderViewControllerDidSelectAtIndex(KWSliderController &, int index) override;

private:
    NewsListModelPtr itemAt(int index) const;

    KWSliderController *m_slider;
    NewsListModelList m_dataArray;
    QJsonObject m_configureDic;
    // Held weakly through platform::WeakSlot, which is why SliderCellDelegate derives from
    // platform::WeakAnchor.
    platform::WeakSlot<SliderCellDelegate> m_delegate;
};
