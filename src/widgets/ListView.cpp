/*
 * Builds a bottom action sheet of full-width title buttons over a screen-sized dim view and slides
 * it up into a given view. A press, or a tap on the dim view, slides it back down and then deletes
 * both the sheet and the dim view. The constructor lays out the rows and the grey strip below the
 * screen. showListViewWithView adds the dim view, then the list, and animates both in.
 * hiddenListView runs at most once and does its teardown in the animation's completion. A press
 * reports the row's index, recovered from the button's tag, to the delegate.
 */
#include "widgets/ListView.h"

#include "core/Theme.h"
#include "core/config/UIImageExtend.h"
#include "platform/controls/Button.h"
#include "platform/device/Device.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Guard.h"
#include "platform/text/Font.h"
#include "platform/views/Animation.h"
#include "platform/views/SystemColors.h"

namespace {

constexpr double kSlideDuration = 0.5;
const QColor kDim = theme::withAlpha(QColor(0x00, 0x00, 0x00), 0.2); // over the screen behind the sheet
const QColor kRowFill { 0xf4, 0xf4, 0xf4 };
const QColor kRowPressed { 0xe7, 0xe7, 0xe8 };
const QColor kHairline { 0xc1, 0xc1, 0xc2 };
const QColor kStrip { 0xd6, 0xd6, 0xdd }; // above the last title

ui::Image colourImage(const QColor &colour)
{
    return ui::Image(UIImageExtend::createImageWithColor(colour));
}

bool isReportTitle(const QString &title)
{
    return title == QStringLiteral("举报") || title == QStringLiteral("举报帖子");
}

QColor systemRed()
{
    return ui::systemColor::red();
}

} // namespace

ListView::ListView(const QStringList &titles) : m_titles(titles)
{
    const QSizeF screen = platform::Device::current().screenSize();
    const qreal width = screen.width();
    const qsizetype count = m_titles.size();
    // Starts one sheet height below the screen's bottom edge, so the first show slides it up from
    // off-screen.
    setFrame(QRectF(0, screen.height() + sheetHeight(), width, sheetHeight()));
    setBackgroundColor(Qt::white);

    auto *dim = new ui::View(QRectF(QPointF(0, 0), screen));
    dim->setBackgroundColor(kDim);
    dim->setAlpha(0);
    setDipView(dim);

    for (qsizetype i = 0; i < count; ++i) {
        const bool last = i == count - 1;
        // Only the last row is pushed down by StripHeight. With three titles the rows sit at y 0,
        // 50 and 107, the strip fills 100 to 107, and sheetHeight is 157.
        const qreal y = last ? RowHeight * qreal(i) + StripHeight : RowHeight * qreal(i);
        auto *button = new ui::Button(QRectF(0, y, width, RowHeight));
        button->setTitle(m_titles.at(i));
        button->setFont(ui::Font::systemFont(17));
        // Red is used only for a report title that is not last; the highlighted colour is the
        // same, so a press changes only the background image.
        const QColor titleColour = !last && isReportTitle(m_titles.at(i)) ? systemRed() : QColor(Qt::black);
        button->setTitleColor(titleColour);
        button->setTitleColor(titleColour, ui::ControlStateHighlighted);
        button->setBackgroundImage(colourImage(kRowFill));
        button->setBackgroundImage(colourImage(kRowPressed), ui::ControlStateHighlighted);
        // The tag carries the index that listViewBtnClick recovers: the third row gets 100002 and
        // reports 2.
        button->setTag(ButtonTagBase + int(i));
        button->onTouchUpInside = [this, button] { listViewBtnClick(button); };
        // Hairlines part the stacked titles; the last two border the strip instead.
        if (i < count - 2) {
            auto *hairline = new ui::View(QRectF(0, RowHeight - 0.5, width, 0.5));
            hairline->setBackgroundColor(kHairline);
            button->addSubview(hairline);
        }
        addSubview(button);
        m_buttons.append(button);
    }
    if (count > 0) {
        auto *strip = new ui::View(QRectF(0, RowHeight * qreal(count - 1), width, StripHeight));
        strip->setBackgroundColor(kStrip);
        addSubview(strip);
    }
}

ListView::~ListView()
{
    // A dim view never shown belongs to nobody else.
    if (m_dipView && !m_dipView->parent())
        delete m_dipView.data();
}

qreal ListView::sheetHeight() const
{
    return RowHeight * qreal(m_titles.size()) + StripHeight;
}

void ListView::setDipView(ui::View *view)
{
    // Returning on the same view keeps the deletion below from freeing the view that is being set.
    if (m_dipView == view)
        return;
    // Only a previous dim view without a parent is deleted here; one already placed in a view is
    // left where it is.
    if (m_dipView && !m_dipView->parent())
        delete m_dipView.data();
    m_dipView = view;
    if (!view)
        return;
    // Taps on the dim view close the list without a choice.
    view->addGestureRecognizer(new ui::TapGestureRecognizer(platform::guard(this, [this](ui::GestureRecognizer &) { hiddenListView(); })));
}

ui::Button *ListView::buttonAt(int index) const
{
    // QList::value gives nullptr for an index outside the list.
    return m_buttons.value(index);
}

void ListView::showListViewWithView(ui::Window *window)
{
    if (window)
        showListViewWithView(window->overlay(QStringLiteral("sheet")));
}

void ListView::showListViewWithView(ui::View *view)
{
    if (!view)
        return;
    // The dim view is added first, so the list is stacked above it.
    if (m_dipView)
        view->addSubview(m_dipView);
    view->addSubview(this);
    const QRectF dimFrame = m_dipView ? m_dipView->frame() : view->bounds();
    const qreal height = sheetHeight();
    ui::animate(kSlideDuration, [this, dimFrame, height] {
        if (m_dipView)
            m_dipView->setAlpha(1);
        // The list ends bottom-aligned to the dim frame, or to the parent's bounds when there is
        // no dim view: a 667-point-high dim view and a 157-point sheet give y 510.
        setFrame(QRectF(0, dimFrame.height() - height, dimFrame.width(), height));
    });
}

void ListView::hiddenListView()
{
    // The flag is set once and never cleared, so a second press or tap during the slide-down
    // starts no second animation or deletion.
    if (m_hiding)
        return;
    m_hiding = true;
    const QRectF dimFrame = m_dipView ? m_dipView->frame() : frame();
    const qreal height = sheetHeight();
    ui::animate(kSlideDuration,
                [this, dimFrame, height] {
                    if (m_dipView)
                        m_dipView->setAlpha(0);
                    setFrame(QRectF(frame().x(), dimFrame.height() + height, frame().width(), height));
                },
                platform::guard(this, [this](bool) {
                    if (m_dipView) {
                        m_dipView->removeFromSuperview();
                        delete m_dipView.data();
                    }
                    removeFromSuperview();
                    delete this;
                }));
}

void ListView::listViewBtnClick(ui::Button *button)
{
    // The slide-down starts before the delegate is told of the choice; the delegate gets the row
    // index from the button's tag.
    hiddenListView();
    if (ListViewDelegate *target = delegate())
        target->listViewButtonClick(button->tag() - ButtonTagBase, this);
}
