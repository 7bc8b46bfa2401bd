/*
 * Drives numeric keyed animations of layers from one shared ticker, and draws layers as graphics
 * items. LayerAnimation turns elapsed time into a value. KeyedAnimations keeps entries keyed by
 * (owner, key) and starts a 60 Hz repeating timer when one is added; each tick computes every
 * value first, then calls the entries' apply callbacks, and stops the timer once no entry is still
 * running. Layer routes those callbacks through applyKeyedValue into m_keyed, which applyGeometry
 * folds over the stored frame, transform and opacity before repainting. Most setters end in
 * setNeedsDisplay, which also drops the pictures of enclosing rasterizing effects; ShapeLayer
 * strokes only the stretch of its path between strokeStart and strokeEnd.
 */
#include "platform/views/Layer.h"

#include "platform/runtime/Guard.h"
#include "platform/runtime/Scheduler.h"
#include "platform/views/RasterizingEffect.h"
#include "platform/views/View.h"

#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsScene>

#include <cmath>

namespace ui {

LayerAnimation LayerAnimation::endlessRotation(double secondsPerTurn)
{
    // Animates the z rotation from 0 to 360 degrees once per turn. With a Forever repeat count the
    // total length is infinite, so a positive secondsPerTurn never yields nullopt.
    LayerAnimation animation(QStringLiteral("transform.rotation.z"), 0, 360, secondsPerTurn);
    animation.setRepeatCount(Forever);
    return animation;
}

// Before the delay the value is m_from. After it, the time is folded into one cycle, which is
// twice the duration when autoreversing, and interpolated linearly. Example: from 0 to 10,
// duration 1, autoreverses, repeat 2 gives a cycle of 2 and a total of 4; at 1.5 s the cycle
// position 1.5 mirrors to 0.5, giving 5; at 4 s the result is nullopt. A zero or negative
// duration, or a repeat count of 0, yields nullopt as soon as the delay has passed.
std::optional<qreal> LayerAnimation::valueAt(double elapsed) const
{
    if (elapsed < m_beginDelay)
        return m_from;
    elapsed -= m_beginDelay;
    if (m_duration <= 0)
        return std::nullopt;
    const double cycleLength = m_autoreverses ? m_duration * 2 : m_duration;
    const double total = cycleLength * m_repeatCount;
    if (elapsed >= total)
        return std::nullopt;
    double inCycle = std::fmod(elapsed, cycleLength);
    // The second half of a reversing cycle runs backwards: 1.5 in a cycle of 2 becomes 0.5.
    if (m_autoreverses && inCycle > m_duration)
        inCycle = cycleLength - inCycle;
    const double t = inCycle / m_duration;
    return m_from + (m_to - m_from) * t;
}

// A function-local static, so the program has one registry, made on first use.
KeyedAnimations &KeyedAnimations::instance()
{
    static KeyedAnimations animations;
    return animations;
}

// A second animation under the same owner and key replaces the first. The old callback is told
// nullopt so its override is cleared before the new one applies its first value.
void KeyedAnimations::add(QObject *owner, const QString &key, const LayerAnimation &animation, Apply apply)
{
    const auto id = std::make_pair(static_cast<const QObject *>(owner), key);
    auto existing = m_entries.find(id);
    if (existing != m_entries.end()) {
        // The callback is copied out because erasing the entry destroys it.
        Apply old = existing->second.apply;
        m_entries.erase(existing);
        if (old)
            old(std::nullopt);
    }
    Entry entry;
    entry.owner = owner;
    entry.animation = animation;
    entry.begin = platform::Scheduler::instance().now();
    entry.apply = std::move(apply);
    // Applied at once, before the entry is stored, so the starting value shows without waiting for
    // a tick. For a positive duration this is the from value.
    entry.apply(animation.valueAt(0));
    m_entries[id] = std::move(entry);
    // One repeating timer serves every entry. Its callback goes back through instance() instead of
    // capturing anything.
    if (!m_ticker || !m_ticker->isValid())
        m_ticker = platform::Timer::scheduled(1.0 / 60.0, true, [](platform::Timer &) {
            KeyedAnimations::instance().tick();
        });
}

// The callback runs only when the owner QObject still exists, as tracked by the entry's QPointer;
// an unknown key does nothing.
void KeyedAnimations::remove(const QObject *owner, const QString &key)
{
    auto it = m_entries.find(std::make_pair(owner, key));
    if (it == m_entries.end())
        return;
    Apply apply = it->second.apply;
    const bool alive = !it->second.owner.isNull();
    m_entries.erase(it);
    if (alive && apply)
        apply(std::nullopt);
}

void KeyedAnimations::removeAll(const QObject *owner)
{
    // The keys are copied first because remove erases from m_entries while this loops.
    const QStringList ownerKeys = keys(owner);
    for (const QString &key : ownerKeys)
        remove(owner, key);
}

QStringList KeyedAnimations::keys(const QObject *owner) const
{
    QStringList result;
    for (const auto &[id, entry] : m_entries) {
        if (id.first == owner)
            result.append(id.second);
    }
    return result;
}

// Works in two passes: the loop over m_entries only records updates and ended ids, and the
// callbacks run after the erasures. A callback may therefore call add or remove without the map
// changing under the loop.
void KeyedAnimations::tick()
{
    const double now = platform::Scheduler::instance().now();
    std::vector<std::pair<const QObject *, QString>> ended;
    std::vector<std::pair<Apply, std::optional<qreal>>> updates;
    for (auto &[id, entry] : m_entries) {
        // An entry whose owner is gone is dropped without calling its callback.
        if (!entry.owner) {
            ended.push_back(id);
            continue;
        }
        // A finished entry stays in the map to hold its end value, but it gets no more updates.
        if (entry.finished)
            continue;
        const std::optional<qreal> value = entry.animation.valueAt(now - entry.begin);
        if (value) {
            updates.emplace_back(entry.apply, value);
        } else if (entry.animation.isRemovedOnCompletion()) {
            updates.emplace_back(entry.apply, std::nullopt);
            ended.push_back(id);
        } else {
            // The entry is kept (isRemovedOnCompletion is false) with its final value. That is
            // m_to, or m_from for a reversing animation, because each reversing cycle ends where
            // it began.
            entry.finished = true;
            qreal end = entry.animation.toValue();
            if (entry.animation.autoreverses())
                end = entry.animation.fromValue();
            updates.emplace_back(entry.apply, end);
        }
    }
    for (const auto &id : ended)
        m_entries.erase(id);
    for (auto &[apply, value] : updates)
        apply(value);
    // The ticker stops once every remaining entry is finished, or none remain; finished entries do
    // not keep it running.
    const bool active = std::any_of(m_entries.begin(), m_entries.end(),
                                    [](const auto &e) { return !e.second.finished; });
    if (!active && m_ticker) {
        m_ticker->invalidate();
        m_ticker.reset();
    }
}

// Accepting no mouse buttons leaves presses to the items beneath the layer.
Layer::Layer(const QRectF &frame)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setFrame(frame);
}

// Running animations are removed, and a parent View is told to forget this layer.
Layer::~Layer()
{
    KeyedAnimations::instance().removeAll(this);
    if (auto *view = qobject_cast<View *>(parentObject()))
        view->detachLayer(this);
}

void Layer::setFrame(const QRectF &frame)
{
    // QGraphicsItem needs this before boundingRect changes, and boundingRect follows m_size.
    prepareGeometryChange();
    m_position = frame.topLeft();
    m_size = frame.size();
    applyGeometry();
}

// Builds the item transform so that keyed rotation and scale and the layer transform all act about
// the layer's centre: move the centre to the origin, apply them, then move back. For a 100×40
// layer, half is (50, 20). A keyed opacity replaces m_opacity instead of multiplying it.
void Layer::applyGeometry()
{
    QTransform extra;
    const auto rotation = m_keyed.find(QStringLiteral("transform.rotation.z"));
    if (rotation != m_keyed.end())
        extra.rotate(rotation->second);
    const auto scale = m_keyed.find(QStringLiteral("transform.scale"));
    if (scale != m_keyed.end())
        extra.scale(scale->second, scale->second);
    const QPointF half(m_size.width() / 2, m_size.height() / 2);
    QGraphicsItem::setTransform(QTransform::fromTranslate(-half.x(), -half.y()) * extra * m_transform
                                * QTransform::fromTranslate(half.x(), half.y()));
    setPos(m_position);
    const auto opacity = m_keyed.find(QStringLiteral("opacity"));
    setOpacity(opacity != m_keyed.end() ? opacity->second : m_opacity);
    setNeedsDisplay();
}

void Layer::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    setNeedsDisplay();
}

void Layer::setLayerOpacity(qreal opacity)
{
    // Kept within 0 to 1; 1.5 becomes 1.
    m_opacity = std::clamp<qreal>(opacity, 0, 1);
    applyGeometry();
}

void Layer::setHidden(bool hidden)
{
    m_hidden = hidden;
    setVisible(!hidden);
    // Only the enclosing rasterized pictures are dropped (includingItself is false), because
    // visibility changes what they show.
    RasterizingEffect::subtreeChanged(this, false);
}

void Layer::setNeedsDisplay(const QRectF &rect)
{
    // A null rect asks QGraphicsItem to repaint the whole item.
    QGraphicsObject::update(rect);
    RasterizingEffect::subtreeChanged(this, false);
}

void Layer::setContents(const QImage &image)
{
    m_contents = image;
    setNeedsDisplay();
}

void Layer::setContentsGravity(ContentMode mode)
{
    m_gravity = mode;
    setNeedsDisplay();
}

void Layer::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    setNeedsDisplay();
}

void Layer::setBorderWidth(qreal width)
{
    m_borderWidth = width;
    setNeedsDisplay();
}

void Layer::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    setNeedsDisplay();
}

void Layer::setMasksToBounds(bool masks)
{
    m_masksToBounds = masks;
    // Qt clips children to shape(), so sublayers are clipped to the rounded rectangle when
    // cornerRadius is positive.
    setFlag(ItemClipsChildrenToShape, masks);
    setNeedsDisplay();
}

void Layer::setLayerTransform(const QTransform &transform)
{
    m_transform = transform;
    applyGeometry();
}

// Null and the layer itself are ignored. The sublayer leaves its old superlayer first, and its z
// value is the child count after attaching, so the newest sublayer draws on top: the first gets 1,
// the second 2.
void Layer::addSublayer(Layer *layer)
{
    if (!layer || layer == this)
        return;
    layer->removeFromSuperlayer();
    // As QObject parent, this layer deletes the sublayer when it is destroyed.
    layer->setParent(this);
    layer->setParentItem(this);
    layer->setZValue(childItems().size());
    RasterizingEffect::subtreeChanged(layer, false);
}

// Detaches from a parent View first. Nothing more happens for a layer with no parent item.
void Layer::removeFromSuperlayer()
{
    if (auto *view = qobject_cast<View *>(parentObject()))
        view->detachLayer(this);
    if (!parentItem())
        return;
    // This must run while parentItem is still set, because subtreeChanged walks up the parent
    // chain.
    RasterizingEffect::subtreeChanged(this, false);
    setParentItem(nullptr);
    if (scene())
        scene()->removeItem(this);
}

void Layer::addAnimation(const QString &key, const LayerAnimation &animation)
{
    const QString keyPath = animation.keyPath();
    // The key path is captured when the animation is added, so the key only names the entry, and
    // the key path decides which property moves.
    KeyedAnimations::instance().add(this, key, animation, platform::guard(this, [this, keyPath](std::optional<qreal> value) {
        applyKeyedValue(keyPath, value);
    }));
}

void Layer::removeAnimation(const QString &key)
{
    KeyedAnimations::instance().remove(this, key);
}

void Layer::removeAllAnimations()
{
    KeyedAnimations::instance().removeAll(this);
}

QStringList Layer::animationKeys() const
{
    return KeyedAnimations::instance().keys(this);
}

// A value becomes an override in m_keyed; nullopt erases it, so the stored property shows again.
void Layer::applyKeyedValue(const QString &keyPath, std::optional<qreal> value)
{
    if (value)
        m_keyed[keyPath] = *value;
    else
        m_keyed.erase(keyPath);
    applyGeometry();
}

QRectF Layer::boundingRect() const
{
    return bounds();
}

// Used for hit shape and for clipping children; it is rounded only when cornerRadius is positive.
QPainterPath Layer::shape() const
{
    QPainterPath path;
    if (m_cornerRadius > 0)
        path.addRoundedRect(bounds(), m_cornerRadius, m_cornerRadius);
    else
        path.addRect(bounds());
    return path;
}

// Draws the background, then the contents image placed by the gravity mode, then drawContent for
// subclasses, and the border last so it lies on top. The save/restore pair keeps these painter
// changes from leaking to other items.
void Layer::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option);
    Q_UNUSED(widget);
    const QRectF rect = bounds();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // An invalid or fully transparent background draws nothing.
    if (m_backgroundColor.isValid() && m_backgroundColor.alpha() > 0) {
        if (m_cornerRadius > 0) {
            QPainterPath path;
            path.addRoundedRect(rect, m_cornerRadius, m_cornerRadius);
            painter->fillPath(path, m_backgroundColor);
        } else {
            painter->fillRect(rect, m_backgroundColor);
        }
    }
    if (!m_contents.isNull()) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(rectForContentMode(m_gravity, m_contents.deviceIndependentSize(), rect), m_contents);
    }
    drawContent(painter);
    if (m_borderWidth > 0) {
        painter->setPen(QPen(m_borderColor, m_borderWidth));
        painter->setBrush(Qt::NoBrush);
        const qreal half = m_borderWidth / 2;
        // The border is inset by half its width so the whole stroke stays inside the bounds: a
        // width of 4 on a 100×40 layer strokes the rect (2, 2, 96, 36).
        painter->drawRoundedRect(rect.adjusted(half, half, -half, -half), m_cornerRadius, m_cornerRadius);
    }
    painter->restore();
}

void Layer::drawContent(QPainter *painter)
{
    Q_UNUSED(painter);
}

ShapeLayer::ShapeLayer(const QRectF &frame) : Layer(frame) {}

void ShapeLayer::setPath(const QPainterPath &path)
{
    m_path = path;
    setNeedsDisplay();
}

// Builds a box of side 2·radius around center. Example: from 0 to 90 degrees starts at the right
// and sweeps -90 in Qt's terms, which runs clockwise on screen to the bottom.
QPainterPath ShapeLayer::arcPath(const QPointF &center, qreal radius, qreal startDegrees, qreal endDegrees)
{
    QPainterPath path;
    const QRectF box(center.x() - radius, center.y() - radius, radius * 2, radius * 2);
    // Qt measures angles counter-clockwise; screen angles here grow clockwise.
    path.arcMoveTo(box, -startDegrees);
    path.arcTo(box, -startDegrees, -(endDegrees - startDegrees));
    return path;
}

void ShapeLayer::setStrokeColor(const QColor &color)
{
    m_strokeColor = color;
    setNeedsDisplay();
}

void ShapeLayer::setFillColor(const QColor &color)
{
    m_fillColor = color;
    setNeedsDisplay();
}

void ShapeLayer::setLineWidth(qreal width)
{
    m_lineWidth = width;
    setNeedsDisplay();
}

void ShapeLayer::setLineCap(Qt::PenCapStyle cap)
{
    m_lineCap = cap;
    setNeedsDisplay();
}

void ShapeLayer::setStrokeStart(qreal start)
{
    // Clamped to 0 through 1, as setStrokeEnd is.
    m_strokeStart = std::clamp<qreal>(start, 0, 1);
    setNeedsDisplay();
}

void ShapeLayer::setStrokeEnd(qreal end)
{
    m_strokeEnd = std::clamp<qreal>(end, 0, 1);
    setNeedsDisplay();
}

// strokeEnd and strokeStart are kept as separate animated overrides, so the stored values return
// when an animation ends. Every other key path goes to Layer.
void ShapeLayer::applyKeyedValue(const QString &keyPath, std::optional<qreal> value)
{
    if (keyPath == QLatin1String("strokeEnd")) {
        m_animatedStrokeEnd = value;
        setNeedsDisplay();
    } else if (keyPath == QLatin1String("strokeStart")) {
        m_animatedStrokeStart = value;
        setNeedsDisplay();
    } else {
        Layer::applyKeyedValue(keyPath, value);
    }
}

// Fills first, then strokes. The animated start and end win over the stored ones, and both are
// clamped to 0 through 1.
void ShapeLayer::drawContent(QPainter *painter)
{
    if (m_path.isEmpty())
        return;
    if (m_fillColor.isValid() && m_fillColor.alpha() > 0)
        painter->fillPath(m_path, m_fillColor);
    const qreal start = std::clamp<qreal>(m_animatedStrokeStart.value_or(m_strokeStart), 0, 1);
    const qreal end = std::clamp<qreal>(m_animatedStrokeEnd.value_or(m_strokeEnd), 0, 1);
    // Nothing is stroked when the visible stretch is empty, the line width is not positive, or the
    // colour is invalid.
    if (end <= start || m_lineWidth <= 0 || !m_strokeColor.isValid())
        return;
    QPen pen(m_strokeColor, m_lineWidth);
    pen.setCapStyle(m_lineCap);
    // A full 0-to-1 stroke is drawn without dashes.
    if (start > 0 || end < 1) {
        // A dash as long as the visible part, starting strokeStart along the path.
        const qreal length = m_path.length();
        // Qt measures dash lengths in units of the pen width. Example: path length 100, width 2,
        // start 0.25, end 0.75 gives visible 25 and gap 101, with offset 25 + 101 − 12.5 = 113.5.
        // The path begins 12.5 units (25 points) before the gap ends, so the stroke runs from 25
        // to 75 points.
        const qreal unit = m_lineWidth;
        const qreal visible = (end - start) * length / unit;
        // The gap is longer than twice the path, so the dash never repeats along it.
        const qreal gap = 2 * length / unit + 1;
        // The dash length is kept above zero.
        pen.setDashPattern({ std::max<qreal>(visible, 1e-3), gap });
        pen.setDashOffset(visible + gap - start * length / unit);
    }
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(m_path);
}

} // namespace ui
