/*
 * Builds and animates the life-index sheet. The constructor places a tappable dim layer,
 * transparent at first, over the whole frame, with a panel parked below it. loadRoadData fills the
 * panel and sizes the advice. showView adds the sheet to its target layer, fades the dim layer in,
 * raises the panel and shrinks the view behind. hideView reverses these and removes the sheet once
 * the fade ends. The delegate is told when the sheet shows and after a tap on the dim layer.
 */
#include "weather/WeatherDetailInfo.h"
#include "core/Theme.h"

#include "weather/WeatherViewKit.h"

#include "shell/AppDelegate.h"

#include "platform/input/GestureRecognizer.h"
#include "platform/navigation/ViewController.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Guard.h"
#include "platform/text/Font.h"
#include "platform/views/Animation.h"

namespace {

const QColor kDimmedArea = theme::withAlpha(QColor(0x22, 0x22, 0x22), 0.5); // over the picture behind the panel
const QColor kPanelFill = theme::withAlpha(QColor(0x28, 0x28, 0x28), 0.9);
const QColor kTitleFill = theme::withAlpha(QColor(0x47, 0x46, 0x46), 0.88);
const QColor kBriefText { 0xff, 0xff, 0xff };

// Null when there is no application, window or root controller; showView then shrinks nothing.
ui::View *rootScreenView()
{
    AppDelegate *app = AppDelegate::shared();
    ui::ViewController *root = app && app->window() ? ui::rootViewController(app->window()) : nullptr;
    return root ? root->view() : nullptr;
}

// Null without an application or window; showView then cannot add the sheet anywhere.
ui::View *sheetLayer()
{
    AppDelegate *app = AppDelegate::shared();
    return app && app->window() ? app->window()->overlay(QStringLiteral("sheet")) : nullptr;
}

} // namespace

// Both views are looked up once, here; later changes to the window's root or overlay are not
// followed.
WeatherDetailInfo::WeatherDetailInfo(const QRectF &frame) : WeatherDetailInfo(frame, rootScreenView(), sheetLayer()) {}

WeatherDetailInfo::WeatherDetailInfo(const QRectF &frame, ui::View *transformView, ui::View *target)
    : ui::View(frame), m_transformView(transformView), m_target(target)
{
    const double w = frame.width();
    const double h = frame.height();
    const double panel = panelHeight();

    m_bgImageView = new ui::View(QRectF(0, 0, w, h));
    m_bgImageView->setBackgroundColor(kDimmedArea);
    // Starts transparent; showView fades it to 0.5 and hideView back to 0.
    m_bgImageView->setAlpha(0);
    auto *tap = new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { didVodTouched(); });
    m_bgImageView->addGestureRecognizer(tap);
    addSubview(m_bgImageView);

    // The panel starts 200 below the frame's bottom, out of sight until showView moves it.
    m_subBgImageView = new ui::View(QRectF(0, frame.y() + h + 200, w, panel));
    m_subBgImageView->setBackgroundColor(kPanelFill);
    addSubview(m_subBgImageView);

    m_titleBgImageView = new ui::View(QRectF(0, 0, w, 40));
    m_titleBgImageView->setBackgroundColor(kTitleFill);
    m_subBgImageView->addSubview(m_titleBgImageView);
    m_titleLabel = weather::makeLabel(QRectF(0, 0, w, 40), 16, ui::TextAlignment::Center);
    m_titleBgImageView->addSubview(m_titleLabel);

    m_imageView = new ui::ImageView(QRectF((w - 68) / 2, 60, 68, 68));
    m_imageView->setBackgroundColor(Qt::transparent);
    m_imageView->setUserInteractionEnabled(false);
    m_subBgImageView->addSubview(m_imageView);
    m_status = weather::makeLabel(QRectF(0, 141, w, 31), 30, ui::TextAlignment::Center);
    m_subBgImageView->addSubview(m_status);

    // Sized from the screen's width, not the frame's. Starting at 192, a height of panel − 212
    // leaves 20 below it.
    m_scroView = new ui::ScrollView(QRectF(15, 192, weather::screenWidth() - 30, panel - 212));
    m_scroView->setPagingEnabled(true);
    m_scroView->setBackgroundColor(Qt::transparent);
    m_scroView->setShowsHorizontalScrollIndicator(false);
    m_scroView->setShowsVerticalScrollIndicator(false);
    m_scroView->setScrollEnabled(true);
    m_scroView->setBounces(true);
    m_subBgImageView->addSubview(m_scroView);

    m_briefLabel = new ui::Label(QRectF(5, 0, m_scroView->width(), m_scroView->height()));
    m_briefLabel->setFont(ui::Font::systemFont(14));
    m_briefLabel->setTextColor(kBriefText);
    m_briefLabel->setBackgroundColor(Qt::transparent);
    m_briefLabel->setTextAlignment(ui::TextAlignment::Left);
    m_briefLabel->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    m_briefLabel->setNumberOfLines(0);
    m_scroView->addSubview(m_briefLabel);
}

double WeatherDetailInfo::panelHeight() const
{
    // A 568-high frame on a small screen gives a 388 panel; a 736-high frame otherwise gives 368.
    return weather::isSmallScreen() ? height() - 180 : height() * 0.5;
}

didWeatherDetailInfoTouchedDelegate *WeatherDetailInfo::delegate() const
{
    // The delegate is held as a QObject. The cast is null when it is gone or lacks the interface,
    // and every callback site then does nothing.
    return dynamic_cast<didWeatherDetailInfoTouchedDelegate *>(m_delegate.data());
}

void WeatherDetailInfo::loadRoadData(const TodayData &index)
{
    m_titleLabel->setText(weather::orDash(index.todayName));
    m_status->setText(weather::orDash(index.todayLev));
    // With neither a host nor a file name, the previous picture stays.
    if (!index.host.isEmpty() || !index.fileName.isEmpty()) {
        weather::showForecastPicture(
            m_imageView, weather::pictureAddress(index.host, index.dir, m_imageView->size(), index.filePath, index.fileName));
    }
    // The width is fixed before the text is set, so the height is measured at the scroll view's
    // width.
    QRectF label = m_briefLabel->frame();
    label.setWidth(m_scroView->width());
    m_briefLabel->setFrame(label);
    m_briefLabel->setText(weather::orDash(index.todayAdvice));
    label.setHeight(m_briefLabel->sizeThatFits(QSizeF(label.width(), 0)).height());
    m_briefLabel->setFrame(label);
    m_scroView->setContentSize(QSizeF(m_scroView->width(), label.height()));
    // Advice measuring 60 high scrolls; at 52 or less scrolling and its indicator are off.
    const bool scrolls = label.height() > kScrollingAdviceHeight;
    m_scroView->setScrollEnabled(scrolls);
    m_scroView->setShowsHorizontalScrollIndicator(scrolls);
}

void WeatherDetailInfo::showView()
{
    m_isShow = true;
    if (didWeatherDetailInfoTouchedDelegate *target = delegate())
        target->WeatherDetailInfoWillAppaer();
    // Restores the sheet's own alpha, which hideView's completion set to 0.
    setAlpha(1);
    const double panel = panelHeight();
    ui::animate(kAnimationSeconds, [this, panel] {
        // Added only when not already in a view, so a repeated showView does not add it again.
        if (!superview() && m_target)
            m_target->addSubview(this);
        m_bgImageView->setAlpha(0.5);
        QRectF frame = m_subBgImageView->frame();
        // Places the panel's top at height − panel, so its bottom meets the frame's bottom.
        frame.moveTop(height() - panel);
        m_subBgImageView->setFrame(frame);
        if (m_transformView)
            m_transformView->setTransform(QTransform::fromScale(double(0.95f), double(0.94f)));
    });
}

void WeatherDetailInfo::hideView()
{
    m_isShow = false;
    ui::animate(kAnimationSeconds, [this] {
        if (m_transformView)
            m_transformView->setTransform(QTransform());
        QRectF frame = m_subBgImageView->frame();
        // Parks the panel 100 below the frame's bottom, where the next showView raises it from.
        frame.moveTop(this->frame().y() + height() + 100);
        m_subBgImageView->setFrame(frame);
    });
    // A second animation of the same length fades the dim layer. Its completion, wrapped by
    // platform::guard on this, hides and detaches the sheet only after the fade.
    ui::animate(
        kAnimationSeconds, [this] { m_bgImageView->setAlpha(0); },
        platform::guard(this, [this](bool) {
            setAlpha(0);
            removeFromSuperview();
        }));
}

void WeatherDetailInfo::didVodTouched()
{
    hideView();
    // hideView has already run when the delegate hears of the dismissal; it is passed the layer
    // the sheet was added to.
    if (didWeatherDetailInfoTouchedDelegate *target = delegate()) {
        m_isShow = false;
        target->WeatherDetailInfoWillDisAppaer(m_target);
    }
}
