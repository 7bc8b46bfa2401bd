/*
 * Shows a phone screen in a QGraphicsView: a root view at z 0 lies under named overlay containers,
 * all in one scene sized to the screen. Mouse, wheel, gesture and key input become touches,
 * scrolls, pinches and device turns. Hit testing runs from the topmost overlay down to the root
 * view, and wheel and pinch events bubble up the superviews of the hit view until one handles
 * them. Painting, image rendering and the JSON tree dump all run pending layouts first. Static
 * state holds the key window, a scene-to-window map, and an optional default size and scale that
 * fall back to the device's values.
 */
#include "platform/navigation/Window.h"

#include "platform/device/Device.h"
#include "platform/navigation/ViewController.h"
#include "platform/views/View.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtGui/qevent.h>
#include <QtWidgets/QGraphicsScene>

#include <cmath>
#include <optional>

namespace ui {

namespace {

// The constructor adds entries and the destructor removes them, so forScene() finds only live
// windows.
std::map<const QGraphicsScene *, Window *> &windowsByScene()
{
    static std::map<const QGraphicsScene *, Window *> windows;
    return windows;
}

// Guarded, so keyWindow() returns null once the key window is deleted.
QPointer<Window> s_keyWindow;
// Unset means the device's value is used.
std::optional<QSizeF> s_defaultScreenSize;
std::optional<qreal> s_defaultScreenScale;

// A full-screen container of an overlay layer: transparent to touches where nothing it holds
// is hit.
class OverlayContainer : public View {
public:
    using View::View;
    QString className() const override { return QStringLiteral("Overlay"); }
    // On an empty part of the layer the container itself is hit; returning null lets the next
    // layer down, and finally the root view, take the touch.
    View *hitTest(const QPointF &point) override
    {
        View *hit = View::hitTest(point);
        return hit == this ? nullptr : hit;
    }
};

// Two decimals, e.g. 12.3456 becomes 12.35, so dump values stay short and stable.
double rounded(qreal value) { return std::round(value * 100.0) / 100.0; }

} // namespace

// "keyboard" holds the first responder's input views just above the screens; "statusbar" lies
// over everything at the screen's top edge.
const QStringList &Window::standardOverlays()
{
    // An overlay's place in this list sets its stacking: its z is 1 plus its index, above the root
    // view at z 0.
    static const QStringList names { QStringLiteral("keyboard"), QStringLiteral("sheet"), QStringLiteral("share"),
                                     QStringLiteral("hud"),      QStringLiteral("alert"), QStringLiteral("guide"),
                                     QStringLiteral("splash"),   QStringLiteral("statusbar") };
    return names;
}

// An empty size falls back to defaultScreenSize(); the dispatcher asks this window's hitTest() for
// the view under each touch.
Window::Window(const QSizeF &screenSize, QWidget *parent)
    : QGraphicsView(parent),
      m_screenSize(screenSize.isEmpty() ? defaultScreenSize() : screenSize),
      m_screenScale(defaultScreenScale()),
      m_dispatcher([this](const QPointF &point) { return hitTest(point); })
{
    m_scene = new QGraphicsScene(this);
    m_scene->setSceneRect(bounds());
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    // Registered so that forScene() can map this scene back to the window.
    windowsByScene()[m_scene] = this;
    setScene(m_scene);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setBackgroundBrush(Qt::black);
    // The widget is exactly the screen's size in points; setScreenSize() changes it.
    setFixedSize(m_screenSize.toSize());
    // Without tracking, move events arrive only while a button is held, which mouseMoveEvent also
    // checks.
    setMouseTracking(false);
    // A newly created window becomes the key window.
    s_keyWindow = this;
    // Each device orientation change re-runs updateInterfaceOrientation() for this window; the
    // token lives as long as the window.
    m_orientationObserver = platform::NotificationCenter::defaultCenter().addObserver(
        platform::Device::OrientationDidChangeNotification,
        [this](const platform::Notification &) { updateInterfaceOrientation(this); });
}

Window::~Window()
{
    // The dispatcher is cancelled first, before any view it may be tracking is deleted.
    m_dispatcher.cancel();
    // Top-down: the screens go first (newest first), while the views they hold are whole.
    QList<QPointer<ViewController>> screens;
    // Root controllers are direct QObject children; guarded pointers skip any that an earlier
    // deletion already removed.
    for (ViewController *screen : findChildren<ViewController *>(Qt::FindDirectChildrenOnly))
        screens.append(screen);
    for (auto it = screens.crbegin(); it != screens.crend(); ++it)
        delete it->data();
    // Views go before the scene so that their destructors still see a valid scene.
    if (m_rootView)
        delete m_rootView.data();
    for (auto &[name, container] : m_overlays) {
        if (container)
            delete container.data();
    }
    // What remains are views parented to the window that are no longer its root, such as replaced
    // root views.
    const QList<View *> others = findChildren<View *>(Qt::FindDirectChildrenOnly);
    qDeleteAll(others);
    // Removed last; the scene, a QObject child, is deleted after this body.
    windowsByScene().erase(m_scene);
}

Window *Window::forScene(const QGraphicsScene *scene)
{
    const auto it = windowsByScene().find(scene);
    return it == windowsByScene().end() ? nullptr : it->second;
}

Window *Window::keyWindow()
{
    return s_keyWindow.data();
}

void Window::makeKey()
{
    s_keyWindow = this;
}

QSizeF Window::defaultScreenSize()
{
    return s_defaultScreenSize.value_or(platform::Device::current().screenSize());
}

void Window::setDefaultScreenSize(const QSizeF &size)
{
    // An empty size goes back to the device's size, just as a scale of 0 or below does below.
    if (size.isEmpty())
        s_defaultScreenSize.reset();
    else
        s_defaultScreenSize = size;
}

qreal Window::defaultScreenScale()
{
    return s_defaultScreenScale.value_or(platform::Device::current().scale());
}

void Window::setDefaultScreenScale(qreal scale)
{
    if (scale <= 0)
        s_defaultScreenScale.reset();
    else
        s_defaultScreenScale = scale;
}

void Window::setScreenSize(const QSizeF &size)
{
    // An empty or unchanged size is ignored.
    if (size.isEmpty() || size == m_screenSize)
        return;
    // Any touch in progress is cancelled before the geometry changes.
    m_dispatcher.cancel();
    m_screenSize = size;
    m_scene->setSceneRect(bounds());
    setFixedSize(m_screenSize.toSize());
    // Presented screens' views are not refit here; updateInterfaceOrientation() does that after
    // calling this.
    if (m_rootView)
        m_rootView->setFrame(bounds());
    for (auto &[name, container] : m_overlays) {
        if (container)
            container->setFrame(bounds());
    }
}

void Window::setRootView(View *view)
{
    if (view == m_rootView)
        return;
    // The root changes under any touch in progress, so the dispatcher is cancelled.
    m_dispatcher.cancel();
    if (m_rootView) {
        // The old root leaves the scene but is not deleted; it stays the window's child and goes
        // with the window.
        m_scene->removeItem(m_rootView);
        m_rootView->notifyWindowChange();
    }
    m_rootView = view;
    if (!view)
        return;
    // A view nested in another view is taken out first so that it becomes a top-level scene item.
    if (view->superview())
        view->removeFromSuperview();
    view->setParent(this);
    view->setFrame(bounds());
    // z 0 keeps the root under every overlay, whose z is at least 1.
    view->setZValue(0);
    m_scene->addItem(view);
    view->notifyWindowChange();
    view->setNeedsLayout();
}

View *Window::overlay(const QString &name)
{
    auto it = m_overlays.find(name);
    // A container that was deleted is made again under the same name.
    if (it != m_overlays.end() && it->second)
        return it->second.data();
    auto *container = new OverlayContainer(bounds());
    container->setParent(this);
    container->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    int rank = int(standardOverlays().indexOf(name));
    // Unknown names rank above every standard one and above overlays made earlier; e.g. with 8
    // standard names and 3 overlays made so far, a new name gets rank 11 and z 12.
    if (rank < 0)
        rank = int(standardOverlays().size() + m_overlays.size());
    container->setZValue(1 + rank);
    m_overlays[name] = container;
    m_scene->addItem(container);
    container->notifyWindowChange();
    return container;
}

QList<View *> Window::overlays() const
{
    QList<View *> list;
    for (const auto &[name, container] : m_overlays) {
        if (container)
            list.append(container.data());
    }
    // Sorted bottom first, so hit testing walks the list backwards.
    std::sort(list.begin(), list.end(), [](View *a, View *b) { return a->zValue() < b->zValue(); });
    return list;
}

View *Window::hitTest(const QPointF &point)
{
    const QList<View *> layers = overlays();
    // Each layer gets the point in its own coordinates, and the first layer that returns a view
    // wins.
    for (auto it = layers.crbegin(); it != layers.crend(); ++it) {
        if (View *hit = (*it)->hitTest((*it)->convertPointFrom(point, nullptr)))
            return hit;
    }
    if (m_rootView)
        return m_rootView->hitTest(m_rootView->convertPointFrom(point, nullptr));
    return nullptr;
}

bool Window::scrollWheel(const QPointF &point, const QPointF &delta)
{
    // Starting at the hit view, each superview in turn gets the delta until one consumes it.
    for (View *v = hitTest(point); v; v = v->superview()) {
        if (v->wheelScrolled(delta))
            return true;
    }
    return false;
}

bool Window::pinch(const QPointF &point, double factor)
{
    for (View *v = hitTest(point); v; v = v->superview()) {
        // Each view on the way gets the point in its own coordinates.
        if (v->pinched(factor, v->convertPointFrom(point, nullptr)))
            return true;
    }
    return false;
}

bool Window::viewportEvent(QEvent *event)
{
    // The touchpad's zoom gesture: its value is the change of scale since the last event.
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // Example: a gesture value of 0.05 gives a factor of 1.05, and -0.05 gives 0.95.
            pinch(mapToScene(gesture->position().toPoint()), 1.0 + gesture->value());
            event->accept();
            return true;
        }
    }
    return QGraphicsView::viewportEvent(event);
}

void Window::layoutIfNeeded()
{
    QList<View *> trees = overlays();
    if (m_rootView)
        trees.prepend(m_rootView.data());
    // The root tree comes first, then the overlays bottom first.
    m_lastLayoutPassCount = View::runPendingLayouts(trees);
}

QImage Window::renderToImage(qreal scale)
{
    // E.g. a 390x844 screen at scale 3 gives a 1170x2532 image.
    if (scale <= 0)
        scale = m_screenScale;
    QImage image((m_screenSize * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    renderInto(image);
    return image;
}

void Window::renderInto(QImage &image)
{
    layoutIfNeeded();
    // Where no view lies (around screens shrunk behind a sheet), the window's own background.
    image.fill(backgroundBrush().color());
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The window's bounds stretch over the whole image, so the image size alone sets the scale,
    // which may differ per axis.
    m_scene->render(&painter, QRectF(QPointF(0, 0), image.size()), bounds(), Qt::IgnoreAspectRatio);
}

bool Window::saveScreenshot(const QString &path, qreal scale)
{
    // False when the PNG cannot be written.
    return renderToImage(scale).save(path, "PNG");
}

QJsonObject Window::dumpView(const View *view)
{
    QJsonObject object;
    object.insert(QStringLiteral("class"), view->className());
    object.insert(QStringLiteral("tag"), view->tag());
    // Frames are in window coordinates, so frames of nested views compare directly.
    const QRectF f = view->convertRectTo(view->bounds(), nullptr);
    object.insert(QStringLiteral("frame"),
                  QJsonArray { rounded(f.x()), rounded(f.y()), rounded(f.width()), rounded(f.height()) });
    object.insert(QStringLiteral("hidden"), view->isHidden());
    object.insert(QStringLiteral("alpha"), rounded(view->alpha()));
    if (const std::optional<QString> text = view->shownText())
        object.insert(QStringLiteral("text"), *text);
    QJsonArray children;
    for (const View *child : view->subviews())
        children.append(dumpView(child));
    object.insert(QStringLiteral("children"), children);
    return object;
}

QJsonObject Window::dumpTree()
{
    // Layouts run first so that the frames match what the next painted frame shows.
    layoutIfNeeded();
    QJsonObject object;
    object.insert(QStringLiteral("class"), QStringLiteral("Window"));
    object.insert(QStringLiteral("tag"), 0);
    object.insert(QStringLiteral("frame"), QJsonArray { 0, 0, m_screenSize.width(), m_screenSize.height() });
    object.insert(QStringLiteral("hidden"), false);
    object.insert(QStringLiteral("alpha"), 1);
    QJsonArray children;
    if (m_rootView)
        children.append(dumpView(m_rootView));
    for (View *container : overlays()) {
        // Empty overlay containers are left out of the dump.
        if (!container->subviews().isEmpty())
            children.append(dumpView(container));
    }
    object.insert(QStringLiteral("children"), children);
    return object;
}

bool Window::saveTreeDump(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // False when the file cannot be opened or the write reports an error.
    return file.write(QJsonDocument(dumpTree()).toJson(QJsonDocument::Indented)) >= 0;
}

void Window::mousePressEvent(QMouseEvent *event)
{
    // Only the left button makes touches; other buttons are ignored.
    if (event->button() != Qt::LeftButton)
        return;
    // Widget points map to scene points, which are window points because the scene rect is the
    // window's bounds.
    m_dispatcher.press(mapToScene(event->position().toPoint()));
}

void Window::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        m_dispatcher.move(mapToScene(event->position().toPoint()));
}

void Window::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dispatcher.release(mapToScene(event->position().toPoint()));
}

void Window::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is an ordinary press; the dispatcher counts taps.
    mousePressEvent(event);
}

void Window::wheelEvent(QWheelEvent *event)
{
    QPointF delta = -QPointF(event->pixelDelta());
    // Without pixel deltas, one wheel notch (120 angle units) becomes 40 points, e.g. an
    // angleDelta of (0, -120) gives a delta of (0, 40).
    if (delta.isNull())
        delta = -QPointF(event->angleDelta()) / 120.0 * 40.0;
    // Accepted only when some view took the scroll.
    if (scrollWheel(mapToScene(event->position().toPoint()), delta))
        event->accept();
}

void Window::keyPressEvent(QKeyEvent *event)
{
    // The developer keys turn the device, as a phone held in the hand would be turned.
    const bool turnKey = event->modifiers() == Qt::ControlModifier
        && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right);
    if (!turnKey) {
        QGraphicsView::keyPressEvent(event);
        return;
    }
    platform::Device::current().turn(event->key() == Qt::Key_Left ? platform::Device::Turn::Left
                                                                   : platform::Device::Turn::Right);
    event->accept();
}

void Window::paintEvent(QPaintEvent *event)
{
    // Layout runs before painting so each frame shows current layouts.
    layoutIfNeeded();
    QGraphicsView::paintEvent(event);
    // Records that a frame has been drawn, which flush() requires.
    m_painted = true;
    emit framePainted();
}

void Window::flush()
{
    if (!m_painted)
        return;
    // The scene's pending changes become the window's pending update, which is drawn here.
    QCoreApplication::sendPostedEvents(m_scene, QEvent::MetaCall);
    // Only these two kinds of event, posted to the scene and to this window, are sent; all other
    // posted events stay queued.
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}

void Window::displayIfNeeded()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers
                                    | QEventLoop::X11ExcludeTimers);
}

} // namespace ui
