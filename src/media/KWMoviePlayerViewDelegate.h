/*
 * Declares the interface the movie player control view uses to report button touches, single and
 * double taps, the bars about to show or hide, and the stages of a slider drag. It derives from
 * platform::WeakAnchor, taken from the included WeakSlot header.
 */
#pragma once

#include "platform/runtime/WeakSlot.h"

namespace ui {
class Slider;
}

// What the player control view reports: every touch, and the bars about to show or hide. All
// optional: the defaults do nothing.
class KWMoviePlayerViewDelegate : public platform::WeakAnchor {
public:
    virtual ~KWMoviePlayerViewDelegate() = default;
    virtual void moviePlayerViewDidTouchedSwitchButton() {}
    virtual void moviePlayerViewDidTouchedBackButton() {}
    virtual void moviePlayerViewDidTouchedShareButton() {}
    virtual void moviePlayerViewDidTouchedCommentButton() {}
    virtual void moviePlayerViewDidTouchedPlayButton() {}
    virtual void moviePlayerViewDidSingleTap() {}
    virtual void moviePlayerViewDidDoubleTap() {}
    virtual void moviePlayerViewDidTouchedMuteButton() {}
    virtual void moviePlayerViewControlWillShow() {}
    virtual void moviePlayerViewControlWillHide() {}
    // Each slider callback receives the slider whose value moved. The (void) casts keep the empty
    // default bodies from warning about an unused parameter.
    virtual void moviePlayerViewSliderValueStartChanged(ui::Slider *slider) { (void)slider; }
    virtual void moviePlayerViewPlaySliderValueChanged(ui::Slider *slider) { (void)slider; }
    virtual void moviePlayerViewPlaySliderValueStopChanged(ui::Slider *slider) { (void)slider; }
    virtual void moviePlayerViewVolumeSliderValueChanged(ui::Slider *slider) { (void)slider; }
    virtual void moviePlayerViewVolumeSliderValueStopChanged(ui::Slider *slider) { (void)slider; }
};
