/*
 * Tracks which view has keyboard focus and posts will/did show and hide notifications, with frames
 * at the bottom of the current screen. Each did notification follows after the animation duration
 * and is dropped if the keyboard changed state in between.
 */
#include "platform/Keyboard.h"

#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/View.h"
#include "platform/Window.h"

#include <QtCore/QVariantMap>

namespace ui {

namespace {

QPointer<View> s_firstResponder;
bool s_visible = false;

QSizeF screenSize()
{
    if (s_firstResponder && s_firstResponder->window())
        return s_firstResponder->window()->screenSize();
    if (Window *window = Window::keyWindow())
        return window->screenSize();
    return Window::defaultScreenSize();
}

void post(const QString &name, const QRectF &begin, const QRectF &end)
{
    QVariantMap info;
    info.insert(Keyboard::FrameBeginKey, begin);
    info.insert(Keyboard::FrameEndKey, end);
    info.insert(Keyboard::AnimationDurationKey, Keyboard::AnimationDuration);
    platform::NotificationCenter::defaultCenter().post(name, nullptr, info);
}

QRectF hiddenFrame()
{
    const QSizeF screen = screenSize();
    return QRectF(0, screen.height(), screen.width(), Keyboard::Height);
}

} // namespace

View *Keyboard::firstResponder() { return s_firstResponder.data(); }
bool Keyboard::isVisible() { return s_visible; }

QRectF Keyboard::shownFrame()
{
    const QSizeF screen = screenSize();
    return QRectF(0, screen.height() - Height, screen.width(), Height);
}

void Keyboard::didBecomeFirstResponder(View *view)
{
    View *previous = s_firstResponder.data();
    // The new view is set before the previous one resigns. If that resign reports back through
    // didResignFirstResponder, the previous view is no longer the responder, so no hide is posted
    // for the handover.
    s_firstResponder = view;
    if (previous && previous != view)
        previous->resignFirstResponder();
    // It is set again so that focus ends on view whatever the previous view's resign did.
    s_firstResponder = view;
    // Moving focus between inputs shows the keyboard again without hiding it in between.
    post(WillShowNotification, s_visible ? shownFrame() : hiddenFrame(), shownFrame());
    s_visible = true;
    platform::Scheduler::instance().after(AnimationDuration, [] {
        // This is skipped when focus was given up within the animation.
        if (s_visible)
            post(DidShowNotification, hiddenFrame(), shownFrame());
    });
}

void Keyboard::didResignFirstResponder(View *view)
{
    if (s_firstResponder != view)
        return; // focus already moved on to another input
    s_firstResponder = nullptr;
    if (!s_visible)
        return;
    s_visible = false;
    post(WillHideNotification, shownFrame(), hiddenFrame());
    platform::Scheduler::instance().after(AnimationDuration, [] {
        // This is skipped when another input took focus within the animation.
        if (!s_visible)
            post(DidHideNotification, shownFrame(), hiddenFrame());
    });
}

} // namespace ui
