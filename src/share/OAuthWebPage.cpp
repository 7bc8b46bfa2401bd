/*
 * Builds the page shared by the OAuth web pages: loadView gives a bare screen-sized root, and
 * buildPage, called by a subclass, adds the header, title, back button, separator, web view and
 * spinner, keeping guarded pointers to them. placeTitle and stopIndicator act through those
 * pointers and do nothing once the views are gone. A tap on the back button reaches the subclass's
 * didTopLeftButtonTouched through a guard tied to this page.
 */
#include "share/OAuthWebPage.h"

#include "core/Theme.h"

#include "shell/QBCommonViewController.h"

#include "platform/controls/ImageView.h"
#include "platform/device/Device.h"
#include "platform/navigation/NavigationController.h"
#include "platform/runtime/Guard.h"
#include "platform/text/Font.h"

#include <QtGui/QFontMetricsF>

#include <algorithm>

OAuthWebPage::OAuthWebPage() = default;

OAuthWebPage::~OAuthWebPage() = default;

void OAuthWebPage::loadView()
{
    setView(new ui::View(QRectF(QPointF(0, 0), platform::Device::current().screenSize())));
}

void OAuthWebPage::viewWillAppear(bool animated)
{
    Q_UNUSED(animated);
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
}

ui::InterfaceOrientations OAuthWebPage::supportedInterfaceOrientations() const
{
    return ui::InterfaceOrientationPortrait;
}

void OAuthWebPage::buildPage(const QString &title, double titleMargin, double webHeight)
{
    // Hidden here as well as in viewWillAppear, so the bar is already hidden when a page is built
    // before it appears.
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
    ui::View *root = view();
    const double w = root->bounds().width();
    root->setBackgroundColor(Qt::white);
    root->setAutoresizesSubviews(true);

    auto *header = new ui::View(QRectF(0, 0, w, kHeaderHeight));
    header->setBackgroundColor(theme::withAlpha(theme::pageBackground(), 0.95));
    header->setAutoresizingMask(ui::FlexibleWidth);
    root->addSubview(header);

    auto *label = new ui::Label();
    label->setFont(ui::Font::systemFont(19));
    label->setTextColor(theme::accentBlue());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setShadowColor(Qt::white);
    label->setShadowOffset(QSizeF(0, 1));
    label->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin);
    header->addSubview(label);
    m_titleLabel = label;
    placeTitle(title, titleMargin);

    // The button sits in the lower 44 points of the 64-point header, from y = 20.
    auto *back = new ui::Button(QRectF(1, kHeaderHeight - kHeaderContentsHeight, 45, kHeaderContentsHeight));
    back->setImage(TopBar::packagedImage(QStringLiteral("navbar-icon-back.png")));
    back->setImage(TopBar::packagedImage(QStringLiteral("navbar-icon-back-active.png")),
                   ui::ControlStateHighlighted);
    back->addAction(ui::ControlEvent::TouchUpInside, platform::guard(this, [this] { didTopLeftButtonTouched(); }));
    header->addSubview(back);
    m_backButton = back;

    // The half-point line lies on the header's bottom edge, at y = 63.5.
    auto *separator = new ui::ImageView(QRectF(0, kHeaderHeight - 0.5, w, 0.5));
    separator->setBackgroundColor(theme::withAlpha(theme::bodyText(), 0.4));
    separator->setAutoresizingMask(ui::FlexibleWidth);
    header->addSubview(separator);

    // The web view starts right under the header, at y = 64, and grows with the root in both
    // directions.
    auto *web = new ui::WebView(QRectF(0, kHeaderHeight, w, webHeight));
    web->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    web->setDelegate(this);
    root->addSubview(web);
    m_webView = web;

    // The spinner is added at its default place and not started here.
    auto *spinner = new ui::ActivityIndicator(ui::ActivityIndicator::Style::Gray);
    root->addSubview(spinner);
    m_indicator = spinner;
}

void OAuthWebPage::placeTitle(const QString &text, double titleMargin)
{
    if (!m_titleLabel || !view())
        return;
    const double w = view()->bounds().width();
    // For example, with w = 320 and titleMargin = 120 the limit is 200: a 150-point title gets
    // 154, a 198-point one stays 198 because 202 would pass the limit, and a 250-point one is cut
    // to 200.
    const double limit = w - titleMargin;
    m_titleLabel->setText(text);
    double width = std::min(QFontMetricsF(m_titleLabel->font()).horizontalAdvance(text), limit);
    if (width + 4 <= limit)
        width += 4;
    // The top is (64 - 44) / 2 + 10 = 20, the same as the back button's, so both share the
    // header's lower 44-point band.
    m_titleLabel->setFrame(QRectF((w - width) / 2, (kHeaderHeight - kHeaderContentsHeight) / 2 + 10, width,
                                  kHeaderContentsHeight));
}

void OAuthWebPage::stopIndicator()
{
    if (m_indicator) {
        m_indicator->stopAnimating();
        m_indicator->setHidden(true);
    }
}
