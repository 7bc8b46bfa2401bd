#pragma once

#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtCore/QString>

#include <optional>

namespace ui {

class View;

// A responder that brings its own views to the keyboard: one in the keyboard's place (none: the
// keyboard itself) and one riding on top of it (none: nothing). The responder keeps them; the
// keyboard only hosts them while it shows.
class KeyboardInputViews {
public:
    virtual ~KeyboardInputViews() = default;
    virtual View *inputView() const = 0;
    virtual View *inputAccessoryView() const = 0;
};

// The on-screen keyboard as the screens see it: who has focus, and the notifications posted
// (through platform::NotificationCenter, sender null) when it shows and hides. userInfo holds
// the keyboard frame in window coordinates under KeyboardFrameEndKey (a QRectF), the frame it
// starts from under KeyboardFrameBeginKey and the animation duration (seconds) under
// KeyboardAnimationDurationKey.
//
// The keyboard's own height is what the input method reports (QInputMethod's keyboard
// rectangle): none on a desktop, where the frames are empty and lie on the screen's bottom edge
// so that nothing moves; an on-screen keyboard that appears, changes or goes while an input
// keeps focus is announced again with will-show and its new frame.
//
// The first responder's input view (KeyboardInputViews) stands in the keyboard's place and its
// input accessory view rides on top; both are hosted in the window's "keyboard" overlay while shown, and the frames
// of the notifications cover both (the accessory's top to the screen's bottom).
class Keyboard {
public:
    static inline const QString WillShowNotification = QStringLiteral("UIKeyboardWillShowNotification");
    static inline const QString DidShowNotification = QStringLiteral("UIKeyboardDidShowNotification");
    static inline const QString WillHideNotification = QStringLiteral("UIKeyboardWillHideNotification");
    static inline const QString DidHideNotification = QStringLiteral("UIKeyboardDidHideNotification");
    static inline const QString FrameBeginKey = QStringLiteral("UIKeyboardFrameBeginUserInfoKey");
    static inline const QString FrameEndKey = QStringLiteral("UIKeyboardFrameEndUserInfoKey");
    static inline const QString AnimationDurationKey = QStringLiteral("UIKeyboardAnimationDurationUserInfoKey");
    static inline const QString OverlayName = QStringLiteral("keyboard");
    static constexpr double AnimationDuration = 0.25;

    static View *firstResponder();
    static bool isVisible();
    // The keyboard's frame when shown for the first responder (its input views included), in
    // window coordinates.
    static QRectF shownFrame();

    // Text inputs call these when they take and give up focus.
    static void didBecomeFirstResponder(View *view);
    static void didResignFirstResponder(View *view);
    // The first responder changed its input view or accessory: the keyboard shows the new ones
    // and posts the will-show and did-show notifications with the new frame. Nothing happens
    // for a view that is not the first responder.
    static void reloadInputViews(View *view);

    // The on-screen keyboard's rectangle in the window's coordinates as the input method
    // reports it; empty while none shows.
    static QRectF inputMethodFrame();
    // Tests stand in for the input method: `frame` is reported in place of its keyboard
    // rectangle (nullopt: the input method again), announced as the input method's own change.
    static void setInputMethodFrameForTesting(std::optional<QRectF> frame);
};

} // namespace ui
