#include "platform/text/Keyboard.h"

#include "platform/navigation/Window.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Scheduler.h"
#include "platform/views/Animation.h"
#include "platform/views/View.h"

#include <QtCore/QVariantMap>
#include <QtGui/QGuiApplication>
#include <QtGui/QInputMethod>

namespace ui {

namespace {

QPointer<View> s_firstResponder;
bool s_visible = false;
// The input views hosted now, and the frame they cover.
QPointer<View> s_hostedInput;
QPointer<View> s_hostedAccessory;
QRectF s_frame;
std::optional<QRectF> s_reportedFrame;
QPointer<QInputMethod> s_watchedInputMethod;

Window *windowFor(const View *view)
{
    if (view && view->window())
        return view->window();
    return Window::keyWindow();
}

QSizeF screenSize()
{
    if (Window *window = windowFor(s_firstResponder.data()))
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

View *inputViewOf(const View *responder)
{
    const auto *views = dynamic_cast<const KeyboardInputViews *>(responder);
    return views ? views->inputView() : nullptr;
}

View *accessoryViewOf(const View *responder)
{
    const auto *views = dynamic_cast<const KeyboardInputViews *>(responder);
    return views ? views->inputAccessoryView() : nullptr;
}

// How much of the screen's bottom the on-screen keyboard covers, in points (0 without one).
qreal onScreenKeyboardHeight(const View *responder)
{
    QRectF keyboard = Keyboard::inputMethodFrame();
    if (keyboard.isEmpty())
        return 0;
    const QSizeF screen = screenSize();
    // The input method speaks in the coordinates of the top-level window; the screen's window
    // shows its points one to one from its top-left corner.
    if (Window *window = windowFor(responder); window && window->window() != window)
        keyboard.moveTopLeft(window->mapFrom(window->window(), keyboard.topLeft()));
    const QRectF covered = keyboard.intersected(QRectF(QPointF(0, 0), screen));
    return covered.isEmpty() ? 0 : screen.height() - covered.top();
}

qreal inputHeight(const View *view)
{
    const View *input = inputViewOf(view);
    return input ? input->height() : onScreenKeyboardHeight(view);
}

qreal accessoryHeight(const View *view)
{
    const View *accessory = accessoryViewOf(view);
    return accessory ? accessory->height() : 0;
}

QRectF frameFor(const View *view)
{
    const QSizeF screen = screenSize();
    const qreal height = inputHeight(view) + accessoryHeight(view);
    return QRectF(0, screen.height() - height, screen.width(), height);
}

QRectF hiddenFrame(const QRectF &shown)
{
    return QRectF(0, screenSize().height(), shown.width() > 0 ? shown.width() : screenSize().width(), shown.height());
}

// Slides a hosted view down out of the screen and takes it out of the overlay, unless it is
// shown again meanwhile.
void putAway(View *view)
{
    if (!view || !view->superview())
        return;
    QPointer<View> guarded(view);
    const QRectF frame = view->frame();
    animate(Keyboard::AnimationDuration,
            [&] { view->setFrame(QRectF(frame.x(), screenSize().height() + frame.y() - s_frame.y(), frame.width(), frame.height())); },
            [guarded](bool) {
                if (guarded && guarded != s_hostedInput && guarded != s_hostedAccessory)
                    guarded->removeFromSuperview();
            });
}

// Hosts the first responder's input views in the window's keyboard overlay at `frame`, sliding
// in from where they stand (below the screen when they were not shown).
void host(View *responder, const QRectF &frame)
{
    View *input = inputViewOf(responder);
    View *accessory = accessoryViewOf(responder);
    if (s_hostedInput && s_hostedInput != input)
        putAway(s_hostedInput);
    if (s_hostedAccessory && s_hostedAccessory != accessory)
        putAway(s_hostedAccessory);
    s_hostedInput = input;
    s_hostedAccessory = accessory;
    Window *window = windowFor(responder);
    if (!window || (!input && !accessory))
        return;
    View *overlay = window->overlay(Keyboard::OverlayName);
    const qreal below = screenSize().height();
    const QRectF accessoryFrame(0, frame.y(), frame.width(), accessoryHeight(responder));
    const QRectF inputFrame(0, frame.y() + accessoryFrame.height(), frame.width(), inputHeight(responder));
    for (auto [view, target] : { std::pair { accessory, accessoryFrame }, std::pair { input, inputFrame } }) {
        if (!view)
            continue;
        if (view->superview() != overlay) {
            overlay->addSubview(view);
            view->setFrame(QRectF(0, below + target.y() - frame.y(), target.width(), target.height()));
        }
        overlay->bringSubviewToFront(view);
        animate(Keyboard::AnimationDuration, [&] { view->setFrame(target); });
    }
}

void postDidShow()
{
    platform::Scheduler::instance().after(Keyboard::AnimationDuration, [] {
        if (s_visible)
            post(Keyboard::DidShowNotification, hiddenFrame(s_frame), s_frame);
    });
}

// The frame of the keyboard shown now changed (its input views, or the on-screen keyboard the
// input method reports): the screens hear will-show again with the new frame.
void showAgain(View *responder)
{
    const QRectF begin = s_frame;
    const QRectF end = frameFor(responder);
    s_frame = end;
    host(responder, end);
    post(Keyboard::WillShowNotification, begin, end);
    postDidShow();
}

void inputMethodChanged()
{
    View *responder = s_firstResponder.data();
    if (responder && s_visible && frameFor(responder) != s_frame)
        showAgain(responder);
}

// The input method announces its keyboard's changes; the first input to take focus starts
// listening (there is no input method before the application object).
void watchInputMethod()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QInputMethod *inputMethod = QGuiApplication::inputMethod();
    if (!inputMethod || s_watchedInputMethod == inputMethod)
        return;
    s_watchedInputMethod = inputMethod;
    QObject::connect(inputMethod, &QInputMethod::keyboardRectangleChanged, inputMethod, inputMethodChanged);
    QObject::connect(inputMethod, &QInputMethod::visibleChanged, inputMethod, inputMethodChanged);
}

} // namespace

View *Keyboard::firstResponder() { return s_firstResponder.data(); }
bool Keyboard::isVisible() { return s_visible; }

QRectF Keyboard::shownFrame()
{
    return frameFor(s_firstResponder.data());
}

void Keyboard::didBecomeFirstResponder(View *view)
{
    View *previous = s_firstResponder.data();
    s_firstResponder = view;
    if (previous && previous != view)
        previous->resignFirstResponder();
    s_firstResponder = view;
    watchInputMethod();
    const QRectF end = frameFor(view);
    // Moving focus between inputs shows the keyboard again without hiding it in between.
    const QRectF begin = s_visible ? s_frame : hiddenFrame(end);
    s_frame = end;
    host(view, end);
    post(WillShowNotification, begin, end);
    s_visible = true;
    postDidShow();
    // A platform with an on-screen keyboard brings it up (and announces its frame); elsewhere
    // this does nothing.
    if (s_watchedInputMethod && s_firstResponder == view)
        s_watchedInputMethod->show();
}

void Keyboard::didResignFirstResponder(View *view)
{
    if (s_firstResponder != view)
        return; // focus already moved on to another input
    s_firstResponder = nullptr;
    if (s_watchedInputMethod)
        s_watchedInputMethod->hide();
    if (!s_visible)
        return;
    s_visible = false;
    const QRectF shown = s_frame;
    host(nullptr, QRectF());
    post(WillHideNotification, shown, hiddenFrame(shown));
    platform::Scheduler::instance().after(AnimationDuration, [shown] {
        if (!s_visible)
            post(DidHideNotification, shown, hiddenFrame(shown));
    });
}

void Keyboard::reloadInputViews(View *view)
{
    if (!view || s_firstResponder != view || !s_visible)
        return;
    showAgain(view);
}

QRectF Keyboard::inputMethodFrame()
{
    if (s_reportedFrame)
        return *s_reportedFrame;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QRectF();
    const QInputMethod *inputMethod = QGuiApplication::inputMethod();
    return inputMethod->isVisible() ? inputMethod->keyboardRectangle() : QRectF();
}

void Keyboard::setInputMethodFrameForTesting(std::optional<QRectF> frame)
{
    s_reportedFrame = frame;
    inputMethodChanged();
}

} // namespace ui
