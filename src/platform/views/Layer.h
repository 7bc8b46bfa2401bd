#pragma once

#include "platform/views/Geometry.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainterPath>
#include <QtGui/QTransform>
#include <QtWidgets/QGraphicsObject>

#include <functional>
#include <limits>
#include <map>
#include <optional>

namespace platform {
class Timer;
}

namespace ui {

class View;

// A keyed animation of one numeric key path of a layer or view: "transform.rotation.z"
// (degrees), "transform.scale", "opacity", "strokeEnd", "strokeStart". Driven by the
// scheduler's clock; under the virtual clock advance() moves it.
class LayerAnimation {
public:
    static constexpr double Forever = std::numeric_limits<double>::infinity();

    LayerAnimation() = default;
    LayerAnimation(const QString &keyPath, qreal from, qreal to, double duration)
        : m_keyPath(keyPath), m_from(from), m_to(to), m_duration(duration) {}
    // A full turn every `secondsPerTurn`, without end.
    static LayerAnimation endlessRotation(double secondsPerTurn);

    QString keyPath() const { return m_keyPath; }
    qreal fromValue() const { return m_from; }
    qreal toValue() const { return m_to; }
    double duration() const { return m_duration; }
    double repeatCount() const { return m_repeatCount; }
    void setRepeatCount(double count) { m_repeatCount = count; }
    bool autoreverses() const { return m_autoreverses; }
    void setAutoreverses(bool autoreverses) { m_autoreverses = autoreverses; }
    // When false the final value stays after the animation ends (until removed).
    bool isRemovedOnCompletion() const { return m_removedOnCompletion; }
    void setRemovedOnCompletion(bool removed) { m_removedOnCompletion = removed; }
    double beginDelay() const { return m_beginDelay; }
    void setBeginDelay(double seconds) { m_beginDelay = seconds; }

    // The value at `elapsed` seconds since the start; nullopt once it is over.
    std::optional<qreal> valueAt(double elapsed) const;

private:
    QString m_keyPath;
    qreal m_from { 0 };
    qreal m_to { 0 };
    double m_duration { 0.25 };
    double m_repeatCount { 1 };
    bool m_autoreverses { false };
    bool m_removedOnCompletion { true };
    double m_beginDelay { 0 };
};

// The running keyed animations of every layer and view, ticking on the scheduler.
class KeyedAnimations {
public:
    using Apply = std::function<void(std::optional<qreal> value)>;
    static KeyedAnimations &instance();

    void add(QObject *owner, const QString &key, const LayerAnimation &animation, Apply apply);
    void remove(const QObject *owner, const QString &key);
    void removeAll(const QObject *owner);
    QStringList keys(const QObject *owner) const;
    void tick();

private:
    struct Entry {
        QPointer<QObject> owner;
        LayerAnimation animation;
        double begin { 0 };
        Apply apply;
        bool finished { false };
    };
    KeyedAnimations() = default;
    std::map<std::pair<const QObject *, QString>, Entry> m_entries;
    std::shared_ptr<platform::Timer> m_ticker;
};

// A drawing plane placed in a view among its subviews: a colour, a bitmap (contents) and
// sublayers. Its frame is in the owning view's (or superlayer's) coordinates.
class Layer : public QGraphicsObject {
    Q_OBJECT
public:
    explicit Layer(const QRectF &frame = QRectF());
    ~Layer() override;

    QRectF frame() const { return QRectF(m_position, m_size); }
    void setFrame(const QRectF &frame);
    QRectF bounds() const { return QRectF(QPointF(0, 0), m_size); }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    qreal layerOpacity() const { return m_opacity; }
    void setLayerOpacity(qreal opacity);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    QImage contents() const { return m_contents; }
    void setContents(const QImage &image);
    ContentMode contentsGravity() const { return m_gravity; }
    void setContentsGravity(ContentMode mode);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal width);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool masks);
    // About the layer's centre.
    QTransform layerTransform() const { return m_transform; }
    void setLayerTransform(const QTransform &transform);

    void addSublayer(Layer *layer);
    void removeFromSuperlayer();

    // Schedules a repaint of `rect` (the whole layer when null) and tells the kept pictures
    // holding the layer (View::setShouldRasterize) at once that they are out of date.
    void setNeedsDisplay(const QRectF &rect = QRectF());

    void addAnimation(const QString &key, const LayerAnimation &animation);
    void removeAnimation(const QString &key);
    void removeAllAnimations();
    QStringList animationKeys() const;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    virtual void drawContent(QPainter *painter);
    // Applies a running keyed animation's value (nullopt: the animation ended).
    virtual void applyKeyedValue(const QString &keyPath, std::optional<qreal> value);
    void applyGeometry();

private:
    QPointF m_position;
    QSizeF m_size;
    QColor m_backgroundColor;
    qreal m_opacity { 1 };
    bool m_hidden { false };
    QImage m_contents;
    ContentMode m_gravity { ContentMode::ScaleToFill };
    qreal m_cornerRadius { 0 };
    qreal m_borderWidth { 0 };
    QColor m_borderColor { Qt::black };
    bool m_masksToBounds { false };
    QTransform m_transform;
    std::map<QString, qreal> m_keyed;
};

// A layer that strokes and fills a path (progress rings, spinners).
class ShapeLayer : public Layer {
    Q_OBJECT
public:
    explicit ShapeLayer(const QRectF &frame = QRectF());

    QPainterPath path() const { return m_path; }
    void setPath(const QPainterPath &path);
    // An arc around `center` from `startDegrees` to `endDegrees`, clockwise on screen
    // (0 degrees points right, 90 down).
    static QPainterPath arcPath(const QPointF &center, qreal radius, qreal startDegrees, qreal endDegrees);
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &color);
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color);
    qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal width);
    Qt::PenCapStyle lineCap() const { return m_lineCap; }
    void setLineCap(Qt::PenCapStyle cap);
    qreal strokeStart() const { return m_strokeStart; }
    void setStrokeStart(qreal start);
    qreal strokeEnd() const { return m_strokeEnd; }
    void setStrokeEnd(qreal end);

protected:
    void drawContent(QPainter *painter) override;
    void applyKeyedValue(const QString &keyPath, std::optional<qreal> value) override;

private:
    QPainterPath m_path;
    QColor m_strokeColor { Qt::black };
    QColor m_fillColor;
    qreal m_lineWidth { 1 };
    Qt::PenCapStyle m_lineCap { Qt::FlatCap };
    qreal m_strokeStart { 0 };
    qreal m_strokeEnd { 1 };
    std::optional<qreal> m_animatedStrokeStart;
    std::optional<qreal> m_animatedStrokeEnd;
};

} // namespace ui
