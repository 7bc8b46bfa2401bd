/*
 * A table cell that hosts a screen-wide carousel controller and serves as its data source and
 * delegate. loadCellWithStyleFile stores the items and reloads the carousel. The data-source
 * callbacks read titles, briefs and picture URLs from those items by index, and a tap is passed
 * with its item to the SliderCellDelegate. setSlideDelegateNil unhooks the cell from the carousel.
 */
#include "lists/SliderCell_component.h"

#include "core/common/CommonFun.h"
#include "lists/ListStyle.h"

namespace st = lists::style;

SliderCell_component::SliderCell_component(const QString &reuseIdentifier, const QJsonObject &sliderConfigureDic,
                                           SliderCellDelegate *delegate)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier), m_configureDic(sliderConfigureDic),
      m_delegate(delegate)
{
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The carousel starts with zero height; the row height is computed separately from the slide
    // style.
    m_slider = new KWSliderController(QRectF(0, 0, st::screenWidth(), 0), SlideStyle::fromDictionary(sliderConfigureDic));
    setSlideDelegateCell();
    contentView()->addSubview(m_slider);
}

double SliderCell_component::heightForCellWithStyleFile(const QJsonObject &slide, const NewsListModelList &items)
{
    Q_UNUSED(items);
    // The height depends only on the slide style and the screen width, never on the number of
    // items.
    return SlideStyle::fromDictionary(slide).heightForWidth(st::screenWidth());
}

void SliderCell_component::loadCellWithStyleFile(const QJsonObject &style, const NewsListModelList &items)
{
    Q_UNUSED(style);
    // The row scrolled back into view with the items it shows: its pages and their pictures
    // stand, and building them again (each picture read, decoded and scaled anew) cost the
    // list its slowest frames.
    if (!items.isEmpty() && items == m_dataArray)
        return;
    m_dataArray = items;
    m_slider->reloadData();
}

void SliderCell_component::setSlideDelegateCell()
{
    m_slider->setDataSource(this);
    m_slider->setDelegate(this);
}

void SliderCell_component::setSlideDelegateNil()
{
    m_slider->setDataSource(nullptr);
    m_slider->setDelegate(nullptr);
}

NewsListModelPtr SliderCell_component::itemAt(int index) const
{
    // An out-of-range index yields nullptr, which the callbacks turn into empty text or no
    // selection.
    return index >= 0 && index < m_dataArray.size() ? m_dataArray.at(index) : nullptr;
}

std::optional<int> SliderCell_component::numberOfImagesInSliderViewController(KWSliderController &)
{
    return int(m_dataArray.size());
}

std::optional<QString> SliderCell_component::sliderViewControllerTitleWithIndex(KWSliderController &, int index)
{
    const NewsListModelPtr item = itemAt(index);
    return item ? item->titleStr : QString();
}

std::optional<QString> SliderCell_component::sliderViewControllerSubTitleWithIndex(KWSliderController &, int index)
{
    const NewsListModelPtr item = itemAt(index);
    return item ? item->briefStr : QString();
}

std::optional<QString> SliderCell_component::sliderViewControllerImageLinkWithIndex(KWSliderController &slider,
                                                                                    int index)
{
    const NewsListModelPtr item = itemAt(index);
    if (!item)
        return QString();
    // The picture URL is built at the carousel's own picture size.
    return CommonFun::setImageUrl(item->hostStr, item->dirStr, item->filepathStr, item->filenameStr,
                                  slider.indexPicSize());
}

void SliderCell_component::sliderViewControllerDidSelectAtIndex(KWSliderController &, int index)
{
    const NewsListModelPtr item = itemAt(index);
    // The tap is dropped when no delegate is set or the index has no item.
    if (m_delegate && item)
        m_delegate->didSelectImage(index, item);
}
