/*
 * Implements the base view on top of a QGraphicsObject. Each view keeps model geometry (centre,
 * bounds, transform, alpha, background colour) and a separate presentation copy that is what gets
 * painted. Setters update the model, then animateOrSet hands the old presentation value and the
 * new value to AnimationEngine. The engine's callback writes the presentation field, and
 * applyPresentation pushes it into the item's transform, position and opacity. The hierarchy lives
 * in two lists: m_subviews in subview order, and m_stack, which holds subviews and sublayers
 * bottom first and is turned into z-values by restack. Coordinate conversions compose model
 * transforms up the superview chain, so they ignore running animations.
 */
#include "platform/views/View.h"

#include "platform/images/Image.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Guard.h"
#include "platform/views/Animation.h"
#include "platform/views/Layer.h"
#include "platform/views/RasterizingEffect.h"

#include <QtWidgets/QGraphicsScene>

#include <QtCore/QtMath>

#include <algorithm>
#include <cmath>

namespace ui {

// These hooks stay null until the constraint engine sets them; removeFromSuperview checks its hook
// before calling it.
void (*View::s_constraintLayoutHook)(View *view) = nullptr;
void (*View::s_intrinsicSizeChangedHook)(View *view) = nullptr;
void (*View::s_willRemoveFromSuperviewHook)(View *view) = nullptr;

namespace {

// Absolute tolerance, so setAlpha does not start an animation over rounding drift.
bool nearlyEqual(qreal a, qreal b) { return std::abs(a - b) < 1e-9; }

} // namespace

// The bounds origin starts at (0,0) with the frame's size, and the centre is the frame's centre:
// frame (10,20,100,50) gives bounds (0,0,100,50) and centre (60,45). The presentation is seeded
// equal to the model so the first paint needs no animation. NoButton keeps the scene from
// delivering mouse presses to the item.
View::View(const QRectF &frame)
{
    setAcceptedMouseButtons(Qt::NoButton);
    m_bounds = QRectF(QPointF(0, 0), frame.size());
    m_center = frame.center();
    m_presentation.center = m_center;
    m_presentation.bounds = m_bounds;
    m_presentation.alpha = 1;
    applyPresentation();
    markSubtreeNeedsLayout();
}

// Animations are dropped first, skipping completions, so no callback runs on a half-destroyed
// view. The lists are copied because each child's destructor removes itself from this view's
// m_subviews and m_stack. After the subview loop, m_stack holds only the remaining sublayers.
View::~View()
{
    AnimationEngine::instance().removeAnimations(this, AnimationEngine::Completion::Skip);
    removeAllAnimations();
    const QList<View *> children = m_subviews;
    for (View *child : children)
        delete child;
    const QList<QGraphicsItem *> stack = m_stack;
    for (QGraphicsItem *item : stack) {
        if (auto *layer = dynamic_cast<Layer *>(item))
            delete layer;
    }
    qDeleteAll(m_gestureRecognizers);
    m_gestureRecognizers.clear();
    if (View *parent = superview()) {
        parent->m_subviews.removeOne(this);
        parent->m_stack.removeOne(this);
    }
}

// Maps the bounds-sized rectangle about the centre and returns its axis-aligned box; the bounds
// origin plays no part. Bounds 100x50 at centre (60,45) give (10,20,100,50), and a 90° rotation
// gives (35,-5,50,100).
QRectF View::frame() const
{
    if (m_transform.isIdentity())
        return QRectF(m_center.x() - m_bounds.width() / 2, m_center.y() - m_bounds.height() / 2,
                      m_bounds.width(), m_bounds.height());
    const QTransform t = QTransform::fromTranslate(-m_bounds.width() / 2, -m_bounds.height() / 2)
        * m_transform * QTransform::fromTranslate(m_center.x(), m_center.y());
    return t.mapRect(QRectF(QPointF(0, 0), m_bounds.size()));
}

// Same composition as frame() but from the presentation values, with no identity shortcut.
QRectF View::presentationFrame() const
{
    const Presentation &p = m_presentation;
    const QTransform t = QTransform::fromTranslate(-p.bounds.width() / 2, -p.bounds.height() / 2)
        * p.transform * QTransform::fromTranslate(p.center.x(), p.center.y());
    return t.mapRect(QRectF(QPointF(0, 0), p.bounds.size()));
}

// Keeps the bounds origin (scroll offset). Under a non-identity transform, frame() afterwards
// returns the transformed box, not `frame`.
void View::setFrame(const QRectF &frame)
{
    setCenter(frame.center());
    setBounds(QRectF(m_bounds.topLeft(), frame.size()));
}

// Starts from the current frame, so under a transform the size kept is that of the bounding box.
void View::setOrigin(const QPointF &origin)
{
    const QRectF f = frame();
    setFrame(QRectF(origin, f.size()));
}

void View::setSize(const QSizeF &size)
{
    const QRectF f = frame();
    setFrame(QRectF(f.topLeft(), size));
}

void View::setCenter(const QPointF &center)
{
    if (center == m_center)
        return;
    m_center = center;
    animateOrSet("center", m_presentation.center, center);
}

// Negative sizes clamp to zero: (0,0,-5,10) becomes (0,0,0,10). On a size change, the subclass
// hook runs before the subviews are autoresized, and both run before the layout mark.
void View::setBounds(const QRectF &bounds)
{
    const QRectF normalized(bounds.topLeft(),
                            QSizeF(std::max<qreal>(0, bounds.width()), std::max<qreal>(0, bounds.height())));
    if (normalized == m_bounds)
        return;
    const QSizeF oldSize = m_bounds.size();
    m_bounds = normalized;
    animateOrSet("bounds", m_presentation.bounds, normalized);
    if (oldSize != normalized.size()) {
        boundsSizeChanged(oldSize);
        resizeSubviews(oldSize);
        setNeedsLayout();
    } else {
        // Moving the bounds origin (scrolling) also lays the view out again.
        setNeedsLayout();
    }
}

void View::setBoundsOrigin(const QPointF &origin)
{
    setBounds(QRectF(origin, m_bounds.size()));
}

void View::setTransform(const QTransform &transform)
{
    if (transform == m_transform)
        return;
    m_transform = transform;
    // QTransform has no implicit QVariant conversion, hence fromValue on both ends.
    animateOrSet("transform", QVariant::fromValue(m_presentation.transform), QVariant::fromValue(transform));
}

// Puts cos in m11 and -sin/distance in m13, so the projective w shrinks or grows with x. At 60°
// and distance 500, x=100 maps to 50 with w≈0.827, which gives about 60.5. A non-positive
// eyeDistance falls back to 500.
QTransform View::perspectiveRotationY(qreal degrees, qreal eyeDistance)
{
    const qreal radians = qDegreesToRadians(degrees);
    const qreal distance = eyeDistance > 0 ? eyeDistance : 500;
    return QTransform(std::cos(radians), 0, -std::sin(radians) / distance, 0, 1, 0, 0, 0, 1);
}

// The captured key picks which presentation field the engine's value goes to; an unknown key
// writes nothing but still reapplies. Only a centre change counts as `moved`, so a rasterized
// picture survives a pure move.
void View::animateOrSet(const char *key, const QVariant &from, const QVariant &to)
{
    const QString name = QString::fromLatin1(key);
    AnimationEngine::instance().animateProperty(this, name, from, to, platform::guard(this, [this, name](const QVariant &value) {
        Presentation &p = m_presentation;
        if (name == QLatin1String("center"))
            p.center = value.toPointF();
        else if (name == QLatin1String("bounds"))
            p.bounds = value.toRectF();
        else if (name == QLatin1String("transform"))
            p.transform = value.value<QTransform>();
        else if (name == QLatin1String("alpha"))
            p.alpha = value.toDouble();
        else if (name == QLatin1String("backgroundColor"))
            p.backgroundColor = value.value<QColor>();
        applyPresentation(name == QLatin1String("center"));
    }));
}

// prepareGeometryChange must precede any change of boundingRect, so it runs only when the painted
// bounds differ. Points are shifted so the bounds centre sits at the origin, then keyed rotation
// and scale apply, then the view transform, then pos. With bounds (0,0,100,50) and centre (60,45),
// point (0,0) lands on (10,20). Keyed opacity, when present, wins over alpha.
void View::applyPresentation(bool moved)
{
    const Presentation &p = m_presentation;
    if (p.bounds != m_paintedBounds)
        prepareGeometryChange();
    const QPointF localCenter = p.bounds.topLeft() + QPointF(p.bounds.width() / 2, p.bounds.height() / 2);
    QTransform extra;
    const auto rotation = m_keyed.find(QStringLiteral("transform.rotation.z"));
    if (rotation != m_keyed.end())
        extra.rotate(rotation->second);
    const auto scale = m_keyed.find(QStringLiteral("transform.scale"));
    if (scale != m_keyed.end())
        extra.scale(scale->second, scale->second);
    QGraphicsItem::setTransform(QTransform::fromTranslate(-localCenter.x(), -localCenter.y()) * extra
                                * p.transform);
    setPos(p.center);
    const auto opacity = m_keyed.find(QStringLiteral("opacity"));
    setOpacity(opacity != m_keyed.end() ? opacity->second : p.alpha);
    m_paintedBounds = p.bounds;
    QGraphicsObject::update();
    RasterizingEffect::subtreeChanged(this, !moved);
}

// A null rect updates the whole item; rasterizing ancestors are also told their picture is stale.
void View::setNeedsDisplay(const QRectF &rect)
{
    QGraphicsObject::update(rect);
    RasterizingEffect::subtreeChanged(this, true);
}

// A nullopt value erases the key, so applyPresentation falls back to the view's own alpha, or to
// no extra rotation or scale.
void View::setKeyedValue(const QString &keyPath, std::optional<qreal> value)
{
    if (value)
        m_keyed[keyPath] = *value;
    else
        m_keyed.erase(keyPath);
    applyPresentation();
}

// Uses model values only, with no keyed animation values, matching applyPresentation's composition
// otherwise.
QTransform View::transformToSuperview() const
{
    const QPointF localCenter = m_bounds.topLeft() + QPointF(m_bounds.width() / 2, m_bounds.height() / 2);
    return QTransform::fromTranslate(-localCenter.x(), -localCenter.y()) * m_transform
        * QTransform::fromTranslate(m_center.x(), m_center.y());
}

// Composes outward through every ancestor; the top view's step maps into scene coordinates.
QTransform View::transformToWindow() const
{
    QTransform t = transformToSuperview();
    for (const View *v = superview(); v; v = v->superview())
        t *= v->transformToSuperview();
    return t;
}

// A null target means window coordinates.
QPointF View::convertPointTo(const QPointF &point, const View *target) const
{
    const QPointF windowPoint = transformToWindow().map(point);
    return target ? target->transformToWindow().inverted().map(windowPoint) : windowPoint;
}

QPointF View::convertPointFrom(const QPointF &point, const View *source) const
{
    const QPointF windowPoint = source ? source->transformToWindow().map(point) : point;
    return transformToWindow().inverted().map(windowPoint);
}

QRectF View::convertRectTo(const QRectF &rect, const View *target) const
{
    // One combined transform, so mapRect yields the bounding box directly in the target's
    // coordinates.
    const QTransform t = target ? transformToWindow() * target->transformToWindow().inverted() : transformToWindow();
    return t.mapRect(rect);
}

QRectF View::convertRectFrom(const QRectF &rect, const View *source) const
{
    const QTransform inverse = transformToWindow().inverted();
    const QTransform t = source ? source->transformToWindow() * inverse : inverse;
    return t.mapRect(rect);
}

// Null when the parent item is not a View or there is none.
View *View::superview() const
{
    return qobject_cast<View *>(parentObject());
}

Window *View::window() const
{
    return scene() ? Window::forScene(scene()) : nullptr;
}

void View::addSubview(View *view)
{
    insertSubview(view, int(m_subviews.size()));
}

// Null input and self are ignored. A view already here is first taken out of both lists, so
// `index` counts among the others. Otherwise it is detached from its old superview and gets this
// view as both QObject parent (owner) and parent item. It goes into m_stack just below the subview
// now at `index`, so sublayers keep their slots. With stack [L0,A,L1,B] and subviews [A,B],
// inserting C at 1 gives [L0,A,L1,C,B].
void View::insertSubview(View *view, int index)
{
    if (!view || view == this)
        return;
    if (view->superview() == this) {
        m_subviews.removeOne(view);
        m_stack.removeOne(view);
    } else {
        view->willMoveToSuperview(this);
        if (view->superview())
            view->removeFromSuperview();
        view->setParent(this);
        view->setParentItem(this);
    }
    index = std::clamp(index, 0, int(m_subviews.size()));
    int stackIndex = int(m_stack.size());
    if (index < m_subviews.size())
        stackIndex = int(m_stack.indexOf(m_subviews.at(index)));
    m_subviews.insert(index, view);
    m_stack.insert(stackIndex, view);
    restack();
    view->setNeedsLayout();
    setNeedsLayout();
    didAddSubview(view);
    view->didMoveToSuperview();
    view->notifyWindowChange();
}

// When the view already sits before the sibling, removing it shifts the sibling down one. With
// [V,A,S], V goes to index 1, giving [A,V,S]. An unknown sibling puts the view on top.
void View::insertSubviewBelow(View *view, View *sibling)
{
    const int index = int(m_subviews.indexOf(sibling));
    if (index < 0) {
        addSubview(view);
        return;
    }
    if (view->superview() == this && m_subviews.indexOf(view) < index)
        insertSubview(view, index - 1);
    else
        insertSubview(view, index);
}

// With [V,A,S], index 2 applies after V is removed, giving [A,S,V].
void View::insertSubviewAbove(View *view, View *sibling)
{
    const int index = int(m_subviews.indexOf(sibling));
    if (index < 0) {
        addSubview(view);
        return;
    }
    if (view->superview() == this && m_subviews.indexOf(view) < index)
        insertSubview(view, index);
    else
        insertSubview(view, index + 1);
}

// Also moves it to the top of m_stack, above every sublayer.
void View::bringSubviewToFront(View *view)
{
    if (!view || view->superview() != this)
        return;
    m_subviews.removeOne(view);
    m_subviews.append(view);
    m_stack.removeOne(view);
    m_stack.append(view);
    restack();
}

void View::sendSubviewToBack(View *view)
{
    if (!view || view->superview() != this)
        return;
    m_subviews.removeOne(view);
    m_subviews.prepend(view);
    m_stack.removeOne(view);
    m_stack.prepend(view);
    restack();
}

// The two views trade m_stack slots, so sublayers between them keep their positions.
void View::exchangeSubviews(int first, int second)
{
    if (first < 0 || second < 0 || first >= m_subviews.size() || second >= m_subviews.size())
        return;
    View *a = m_subviews.at(first);
    View *b = m_subviews.at(second);
    m_subviews.swapItemsAt(first, second);
    m_stack.swapItemsAt(m_stack.indexOf(a), m_stack.indexOf(b));
    restack();
}

// First responders in the subtree resign and the hook and notifications run while the view is
// still attached. The QObject parent is kept, so the superview still owns it.
// setParentItem(nullptr) alone would leave it a top-level item of the scene, hence removeItem.
void View::removeFromSuperview()
{
    View *parent = superview();
    if (!parent)
        return;
    resignFirstResponderInSubtree(this);
    if (s_willRemoveFromSuperviewHook)
        s_willRemoveFromSuperviewHook(this);
    parent->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    parent->m_subviews.removeOne(this);
    parent->m_stack.removeOne(this);
    setParentItem(nullptr);
    if (scene())
        scene()->removeItem(this);
    parent->setNeedsLayout();
    didMoveToSuperview();
    notifyWindowChange();
}

void View::resignFirstResponderInSubtree(View *view)
{
    if (view->isFirstResponder())
        view->resignFirstResponder();
    for (View *child : view->m_subviews)
        resignFirstResponderInSubtree(child);
}

// A view counts as a descendant of itself.
bool View::isDescendantOfView(const View *view) const
{
    for (const View *v = this; v; v = v->superview()) {
        if (v == view)
            return true;
    }
    return false;
}

// Sibling z-values follow the position in m_stack, which decides paint order among siblings.
void View::restack()
{
    for (int i = 0; i < m_stack.size(); ++i)
        m_stack.at(i)->setZValue(i);
}

// didMoveToWindow fires only when the window differs from the last one reported. The recursion is
// unconditional because each child compares against its own record.
void View::notifyWindowChange()
{
    Window *now = window();
    if (now != m_lastWindow.data()) {
        m_lastWindow = now;
        didMoveToWindow();
    }
    for (View *child : m_subviews)
        child->notifyWindowChange();
}

// The default tag is 0, so viewWithTag(0) on an untagged view returns the view itself.
View *View::viewWithTag(int tag)
{
    if (m_tag == tag)
        return this;
    for (View *child : m_subviews) {
        if (View *found = child->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

void View::setBackgroundColor(const QColor &color)
{
    // While a pattern is set the shortcut is skipped, so setting the same colour again clears the
    // pattern.
    if (color == m_backgroundColor && !m_backgroundPattern)
        return;
    m_backgroundPattern.reset();
    // With no valid painted colour yet, the fade starts from the target RGB at alpha 0 rather than
    // from an invalid colour.
    const QColor from = m_presentation.backgroundColor.isValid()
        ? m_presentation.backgroundColor
        : (color.isValid() ? QColor(color.red(), color.green(), color.blue(), 0) : QColor());
    m_backgroundColor = color;
    animateOrSet("backgroundColor", from, color);
}

void View::setBackgroundPattern(const Image &image)
{
    m_backgroundPattern = std::make_shared<Image>(image);
    setNeedsDisplay();
}

void View::clearBackgroundPattern()
{
    m_backgroundPattern.reset();
    setNeedsDisplay();
}

bool View::shouldRasterize() const
{
    return dynamic_cast<RasterizingEffect *>(graphicsEffect()) != nullptr;
}

void View::setShouldRasterize(bool rasterize)
{
    if (rasterize == shouldRasterize())
        return;
    // QGraphicsItem deletes any effect already installed, including a non-rasterizing one.
    setGraphicsEffect(rasterize ? new RasterizingEffect : nullptr);
}

void View::setAlpha(qreal alpha)
{
    // For example, 1.4 becomes 1 and -0.2 becomes 0.
    alpha = std::clamp<qreal>(alpha, 0, 1);
    if (nearlyEqual(alpha, m_alpha))
        return;
    m_alpha = alpha;
    animateOrSet("alpha", m_presentation.alpha, alpha);
}

void View::setHidden(bool hidden)
{
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    // Item visibility also hides all descendants.
    setVisible(!hidden);
}

void View::setClipsToBounds(bool clips)
{
    m_clipsToBounds = clips;
    setFlag(ItemClipsChildrenToShape, clips);
    setNeedsDisplay();
}

void View::setCornerRadius(qreal radius)
{
    m_cornerRadius = std::max<qreal>(0, radius);
    setNeedsDisplay();
}

void View::setBorderWidth(qreal width)
{
    m_borderWidth = std::max<qreal>(0, width);
    setNeedsDisplay();
}

void View::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    setNeedsDisplay();
}

void View::setLayerContents(const QImage &image)
{
    m_layerContents = image;
    setNeedsDisplay();
}

void View::setContentMode(ContentMode mode)
{
    m_contentMode = mode;
    setNeedsDisplay();
}
// Uses the model alpha, not the presentation. `point` is in own coordinates. A point outside the
// bounds returns null even where a subview extends past them. Subviews are tried front-most first,
// each with the point mapped through the inverse of its transformToSuperview.
View *View::hitTest(const QPointF &point)
{
    if (m_hidden || !m_userInteractionEnabled || m_alpha <= 0.01)
        return nullptr;
    if (!pointInside(point))
        return nullptr;
    for (auto it = m_subviews.crbegin(); it != m_subviews.crend(); ++it) {
        View *child = *it;
        if (View *hit = child->hitTest(child->transformToSuperview().inverted().map(point)))
            return hit;
    }
    return this;
}

bool View::pointInside(const QPointF &point) const
{
    // Half-open: in bounds (0,0,100,50), the point (100,10) is outside.
    return point.x() >= m_bounds.left() && point.x() < m_bounds.right() && point.y() >= m_bounds.top()
        && point.y() < m_bounds.bottom();
}

// Like the responder chain: a plain view passes touches on to its superview.
void View::touchesBegan(const Touch &touch)
{
    if (View *parent = superview())
        parent->touchesBegan(touch);
}

void View::touchesMoved(const Touch &touch)
{
    if (View *parent = superview())
        parent->touchesMoved(touch);
}

void View::touchesEnded(const Touch &touch)
{
    if (View *parent = superview())
        parent->touchesEnded(touch);
}

void View::touchesCancelled(const Touch &touch)
{
    if (View *parent = superview())
        parent->touchesCancelled(touch);
}

// Returning false sends the wheel turn on to the superview.
bool View::wheelScrolled(QPointF delta)
{
    Q_UNUSED(delta);
    return false;
}

bool View::pinched(double factor, const QPointF &point)
{
    Q_UNUSED(factor);
    Q_UNUSED(point);
    return false;
}

// A recognizer already on this view is ignored; one on another view is moved off that view's list.
void View::addGestureRecognizer(GestureRecognizer *recognizer)
{
    if (!recognizer || m_gestureRecognizers.contains(recognizer))
        return;
    if (View *old = recognizer->view())
        old->m_gestureRecognizers.removeOne(recognizer);
    m_gestureRecognizers.append(recognizer);
    recognizer->setView(this);
}

void View::removeGestureRecognizer(GestureRecognizer *recognizer)
{
    // Only a recognizer belonging to this view is detached and discarded.
    if (!m_gestureRecognizers.removeOne(recognizer))
        return;
    recognizer->setView(nullptr);
    recognizer->discard();
}

QList<GestureRecognizer *> View::gestureRecognizers() const
{
    return m_gestureRecognizers;
}

bool View::endEditing()
{
    bool resigned = true;
    if (isFirstResponder())
        resigned = resignFirstResponder();
    for (View *child : m_subviews)
        resigned = child->endEditing() && resigned;
    return resigned;
}

void View::addSublayer(Layer *layer)
{
    insertSublayer(layer, int(m_stack.size()));
}

// The index counts subviews and sublayers together and is clamped to the stack's ends.
void View::insertSublayer(Layer *layer, int index)
{
    if (!layer)
        return;
    layer->removeFromSuperlayer();
    layer->setParent(this);
    layer->setParentItem(this);
    m_stack.insert(std::clamp(index, 0, int(m_stack.size())), layer);
    restack();
}

QList<Layer *> View::sublayers() const
{
    QList<Layer *> layers;
    for (QGraphicsItem *item : m_stack) {
        if (auto *layer = dynamic_cast<Layer *>(item))
            layers.append(layer);
    }
    return layers;
}

void View::detachLayer(Layer *layer)
{
    // Other z-values stay as they were until the next restack.
    m_stack.removeOne(layer);
}

void View::addAnimation(const QString &key, const LayerAnimation &animation)
{
    const QString keyPath = animation.keyPath();
    // The callback stores or clears the animated value under the animation's key path and
    // repaints.
    KeyedAnimations::instance().add(this, key, animation, platform::guard(this, [this, keyPath](std::optional<qreal> value) {
        setKeyedValue(keyPath, value);
    }));
}

void View::removeAnimation(const QString &key)
{
    KeyedAnimations::instance().remove(this, key);
}

void View::removeAllAnimations()
{
    KeyedAnimations::instance().removeAll(this);
}

QStringList View::animationKeys() const
{
    return KeyedAnimations::instance().keys(this);
}


QVariant View::itemChange(GraphicsItemChange change, const QVariant &value)
{
    switch (change) {
    case ItemVisibleHasChanged:
    case ItemOpacityHasChanged:
    case ItemChildAddedChange:
    case ItemChildRemovedChange:
    case ItemZValueHasChanged:
        // These changes alter how the subtree looks, so rasterized pictures holding it are marked
        // stale.
        RasterizingEffect::subtreeChanged(this, true);
        break;
    default:
        break;
    }
    if (change == ItemSceneHasChanged) {
        // Only the top of a moved subtree reports; the subtree follows.
        if (!superview())
            notifyWindowChange();
    }
    return QGraphicsObject::itemChange(change, value);
}

} // namespace ui
