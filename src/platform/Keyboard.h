#pragma once

#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtCore/QString>

namespace ui {

class View;

// The on-screen keyboard as the screens see it: who has focus, and the notifications posted
// (through platform::NotificationCenter, sender null) when it shows and hides. userInfo holds
// the keyboard frame in window coordinates under KeyboardFrameEndKey (a QRectF), the frame it
// starts from under KeyboardFrameBeginKey and the animation duration (seconds) under
// KeyboardAnimationDurationKey.
class Keyboard {
public:
    static inline const QString WillShowNotification = QStringLiteral("UIKeyboardWillShowNotification");
    static inline const QString DidShowNotification = QStringLiteral("UIKeyboardDidShowNotification");
    static inline const QString WillHideNotification = QStringLiteral("UIKeyboardWillHideNotification");
    static inline const QString DidHideNotification = QStringLiteral("UIKeyboardDidHideNotification");
    static inline const QString FrameBeginKey = QStringLiteral("UIKeyboardFrameBeginUserInfoKey");
    static inline const QString FrameEndKey = QStringLiteral("UIKeyboardFrameEndUserInfoKey");
    static inline const QString AnimationDurationKey = QStringLiteral("UIKeyboardAnimationDurationUserInfoKey");
    static constexpr double AnimationDuration = 0.25;
    static constexpr qreal Height = 216;

    static View *firstResponder();
    static bool isVisible();
    // The keyboard's frame when shown, in window coordinates.
    static QRectF shownFrame();

    // Text inputs call these when they take and give up focus.
    static void didBecomeFirstResponder(View *view);
    static void didResignFirstResponder(View *view);
};

} // namespace ui
