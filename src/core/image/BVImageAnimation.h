#pragma once

namespace ui {
class View;
}

// The animation BVImageLoader runs on a view whose image did not come from memory: the view
// fades from alpha 0.5 to 1.0 over 0.5 s.
class BVImageAnimation {
public:
    virtual ~BVImageAnimation() = default;
    virtual void startAnimation(ui::View *view) const;

    static constexpr double kStartAlpha = 0.5;
    static constexpr double kDuration = 0.5;
};
