/*
 * Sets up the tap handling: two tap recognizers report to tapDelegate, and a long press is added
 * that does nothing.
 */
#include "media/ZVTapDetectingViews.h"

#include "platform/input/GestureRecognizer.h"

ZVTapDetectingImageView::ZVTapDetectingImageView()
{
    setUserInteractionEnabled(true);
    m_doubleTap = new ui::TapGestureRecognizer(this, [this](ui::GestureRecognizer &recognizer) {
        // Only a finished gesture is reported, and only while a delegate is set.
        if (recognizer.state() == ui::GestureState::Ended && tapDelegate)
            tapDelegate->imageViewDoubleTapDetected(*this, recognizer.locationInView(this));
    });
    m_doubleTap->setNumberOfTapsRequired(2);
    m_singleTap = new ui::TapGestureRecognizer(this, [this](ui::GestureRecognizer &recognizer) {
        if (recognizer.state() == ui::GestureState::Ended && tapDelegate)
            tapDelegate->imageViewSingleTapDetected(*this, recognizer.locationInView(this));
    });
    // Single taps wait for the double tap to fail, so a double tap never also sends a single tap.
    m_singleTap->requireToFail(m_doubleTap);
    auto *longPress = new ui::LongPressGestureRecognizer([](ui::GestureRecognizer &) {});
    longPress->setMinimumPressDuration(1.0);
    addGestureRecognizer(m_singleTap);
    addGestureRecognizer(m_doubleTap);
    addGestureRecognizer(longPress);
}
