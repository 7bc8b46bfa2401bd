/*
 * Shows a page's loading and failure states for one photo. The constructor builds the Reload
 * button and failure label but does not add them. displayLoading detaches both and shows a
 * spinner, which is created once and then reused. displayFailure stops the spinner and adds the
 * button and label, centred in the view's current size.
 */
#include "media/ZVPhotoLoadingView.h"

#include "media/ZVPhoto.h"

#include "platform/controls/ActivityIndicator.h"
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/runtime/Log.h"
#include "platform/text/Font.h"

ZVPhotoLoadingView::ZVPhotoLoadingView(ZVPhoto *photo) : m_photo(photo)
{
    setBackgroundColor(Qt::transparent);

    m_reloadButton = new ui::Button(QRectF(20, 10, 100, 30));
    m_reloadButton->setTitle(reloadTitle());
    m_reloadButton->setFont(ui::Font::boldSystemFont(12));
    m_reloadButton->setTitleColor(Qt::white);
    m_reloadButton->setCornerRadius(4);
    m_reloadButton->setBorderWidth(1);
    m_reloadButton->setBorderColor(Qt::white);
    m_reloadButton->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleTopMargin);
    // The photo is held through a QPointer, so a tap after the photo is gone does nothing.
    m_reloadButton->onTouchUpInside = [this] {
        if (m_photo)
            m_photo->reloadImage();
    };

    m_failureLabel = new ui::Label;
    m_failureLabel->setText(failureText());
    m_failureLabel->setFont(ui::Font::boldSystemFont(20));
    m_failureLabel->setTextColor(Qt::white);
    m_failureLabel->setBackgroundColor(Qt::transparent);
    m_failureLabel->setTextAlignment(ui::TextAlignment::Center);
    m_failureLabel->setNumberOfLines(0);
    m_failureLabel->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleTopMargin);
}

ZVPhotoLoadingView::~ZVPhotoLoadingView()
{
    for (ui::View *spare : { static_cast<ui::View *>(m_reloadButton), static_cast<ui::View *>(m_failureLabel) }) {
        // Deletes only what is not a subview here: the button and label after displayLoading
        // detached them, or before displayFailure first added them.
        if (spare && spare->superview() != this)
            delete spare;
    }
}

void ZVPhotoLoadingView::displayLoading()
{
    m_reloadButton->removeFromSuperview();
    m_failureLabel->removeFromSuperview();
    if (!m_indicator) {
        m_indicator = new ui::ActivityIndicator(ui::ActivityIndicator::Style::WhiteLarge);
        m_indicator->setHidesWhenStopped(true);
        addSubview(m_indicator);
    }
    // The spinner is re-centred on every call, so it follows any size change made between calls.
    m_indicator->setCenter(QPointF(width() / 2, height() / 2));
    m_indicator->startAnimating();
}

void ZVPhotoLoadingView::displayFailure()
{
    if (m_indicator)
        m_indicator->stopAnimating();
    // Resets the frame to 100 by 30 before centring, so the button keeps its size whatever the
    // view's size is.
    m_reloadButton->setFrame(QRectF(20, 10, 100, 30));
    m_reloadButton->setCenter(QPointF(width() / 2, height() / 2));
    addSubview(m_reloadButton);
    // The button is added and used for placing the label even when hidden, so the text sits at the
    // same height either way.
    m_reloadButton->setHidden(!m_supportReload);
    const QRectF button = m_reloadButton->frame();
    // The label spans the view's width and sits 60 points above the button's top. In a 320 by 480
    // view the button spans y 225 to 255, and the label is at x 0, y 165 and 44 tall, ending 16
    // points above the button.
    m_failureLabel->setFrame(QRectF(button.center().x() - width() / 2, button.top() - 60, width(), 44));
    addSubview(m_failureLabel);
}

void ZVPhotoLoadingView::imageDownInProgress(double progress)
{
    // Only logs the progress, to six decimals; nothing on screen changes.
    platform::log(QStringLiteral("progress %1").arg(progress, 0, 'f', 6));
}
