#pragma once

#include "platform/views/Geometry.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QTransform>
#include <QtWidgets/QGraphicsObject>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

class GestureRecognizer;
class Image;
class Layer;
class LayoutAnchor;
class LayoutConstraint;
enum class LayoutAxis;
class LayerAnimation;
class Window;
struct Touch;

enum AutoresizingFlag {
    AutoresizingNone = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
};
Q_DECLARE_FLAGS(AutoresizingMask, AutoresizingFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(AutoresizingMask)

// A rectangle of the screen: the base of every view. Geometry is in points, fractional.
//
// Coordinates: a view's own coordinate system is its bounds; bounds().topLeft() is the point
// of the own coordinates shown at the view's top-left corner, so moving the bounds origin
// scrolls the subviews (a scroll view's content offset is its bounds origin). A subview's
// frame is expressed in its superview's own coordinates. The transform applies about the
// centre. Window coordinates are the scene coordinates of the window's graphics scene.
//
// Ownership: a superview owns its subviews. A view removed from its superview stays alive and
// owned (as a QObject child) by that superview until it is added elsewhere or deleted.
class View : public QGraphicsObject {
    Q_OBJECT
public:
    static constexpr qreal NoIntrinsicMetric = -1;

    explicit View(const QRectF &frame = QRectF());
    ~View() override;

    // The name shown in the tree dump. Subclasses (and screens' views) override.
    virtual QString className() const { return QStringLiteral("View"); }
    // The text the view shows (label, button title, text input), for the tree dump.
    virtual std::optional<QString> shownText() const { return std::nullopt; }

    // Geometry
    QRectF frame() const;
    void setFrame(const QRectF &frame);
    QRectF bounds() const { return m_bounds; }
    void setBounds(const QRectF &bounds);
    QPointF boundsOrigin() const { return m_bounds.topLeft(); }
    void setBoundsOrigin(const QPointF &origin);
    QSizeF size() const { return m_bounds.size(); }
    QPointF center() const { return m_center; }
    void setCenter(const QPointF &center);
    // Convenience for frame edits.
    void setOrigin(const QPointF &origin);
    void setSize(const QSizeF &size);
    qreal width() const { return m_bounds.width(); }
    qreal height() const { return m_bounds.height(); }

    // Affine (scale, rotation, translation) or perspective (m13/m23) transform about the centre.
    // Hides QGraphicsItem::transform(), which holds the composed item transform.
    QTransform transform() const { return m_transform; }
    void setTransform(const QTransform &transform);
    // A rotation about the vertical axis through the centre, projected with the eye at
    // `eyeDistance` points (page turning effects). Returns the transform to pass to setTransform.
    static QTransform perspectiveRotationY(qreal degrees, qreal eyeDistance = 500);

    // Conversions use the model geometry (what frame() says), not what an animation paints.
    QPointF convertPointTo(const QPointF &point, const View *target) const;
    QPointF convertPointFrom(const QPointF &point, const View *source) const;
    QRectF convertRectTo(const QRectF &rect, const View *target) const;
    QRectF convertRectFrom(const QRectF &rect, const View *source) const;
    // Maps own coordinates to the superview's (or, for a top view, the scene's) coordinates.
    QTransform transformToSuperview() const;
    // Maps own coordinates to window coordinates.
    QTransform transformToWindow() const;

    // Hierarchy
    View *superview() const;
    QList<View *> subviews() const { return m_subviews; }
    Window *window() const;
    void addSubview(View *view);
    void insertSubview(View *view, int index);
    void insertSubviewBelow(View *view, View *sibling);
    void insertSubviewAbove(View *view, View *sibling);
    void bringSubviewToFront(View *view);
    void sendSubviewToBack(View *view);
    void exchangeSubviews(int first, int second);
    void removeFromSuperview();
    bool isDescendantOfView(const View *view) const;

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // Self first, then depth-first in subview order.
    View *viewWithTag(int tag);

    // Appearance
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    // A tiled image as the background (a pattern colour); replaces the colour while set.
    void setBackgroundPattern(const Image &image);
    void clearBackgroundPattern();
    bool hasBackgroundPattern() const { return m_backgroundPattern != nullptr; }
    qreal alpha() const { return m_alpha; }
    void setAlpha(qreal alpha);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal width);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);
    // A bitmap drawn over the background, scaled to the bounds (a layer's contents).
    QImage layerContents() const { return m_layerContents; }
    void setLayerContents(const QImage &image);
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);
    // Schedules a repaint of `rect` (the whole view when null) and tells the kept pictures
    // holding the view (setShouldRasterize) at once that they are out of date. A repaint asked
    // of the item in any other way reaches them too, through the scene (RasterizingEffect).
    void setNeedsDisplay(const QRectF &rect = QRectF());
    // Keeps the view and its subviews as one picture while nothing in them changes, so moving
    // the whole (a page of a swipe) does not draw each subview again. Off by default.
    bool shouldRasterize() const;
    void setShouldRasterize(bool rasterize);

    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }

    // Layout
    AutoresizingMask autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(AutoresizingMask mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool autoresizes) { m_autoresizesSubviews = autoresizes; }
    // Lays out the subviews; runs before painting and from layoutIfNeeded() once marked.
    virtual void layoutSubviews() {}
    // Marks the view; the layout runs on the scheduler's next turn, before the next paint, or
    // at layoutIfNeeded(), whichever comes first (several marks coalesce into one pass).
    void setNeedsLayout();
    // Runs the pending layout of this view and its subtree now; returns the passes it took
    // (0 when nothing was pending).
    int layoutIfNeeded();
    bool needsLayout() const { return m_needsLayout; }
    virtual QSizeF sizeThatFits(const QSizeF &size) const;
    void sizeToFit();
    // NoIntrinsicMetric in a dimension without a natural size.
    virtual QSizeF intrinsicContentSize() const;
    void invalidateIntrinsicContentSize();

    // Hooks for the constraint layout engine.
    virtual void updateConstraints() { m_needsUpdateConstraints = false; }
    void setNeedsUpdateConstraints();
    bool needsUpdateConstraints() const { return m_needsUpdateConstraints; }
    bool translatesAutoresizingMaskIntoConstraints() const { return m_translatesAutoresizing; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates);
    // Set by the constraint engine: called with the view being laid out before its
    // layoutSubviews() runs, so solved frames are applied first.
    static void (*s_constraintLayoutHook)(View *view);
    // Set by the constraint engine: called when a view's intrinsic content size changes.
    static void (*s_intrinsicSizeChangedHook)(View *view);
    // Layout-engine-owned state attached to the view (the engine defines the type).
    struct ConstraintState {
        virtual ~ConstraintState() = default;
    };
    ConstraintState *constraintState() const { return m_constraintState.get(); }
    void setConstraintState(std::unique_ptr<ConstraintState> state);
    // Set by the constraint engine: called before a view leaves its superview, so constraints
    // of its former ancestors that involve it (or its subviews) are removed.
    static void (*s_willRemoveFromSuperviewHook)(View *view);

    // Constraint layout API, implemented by the layout engine (platform/layout/ViewLayout.cpp).
    LayoutAnchor leftAnchor();
    LayoutAnchor rightAnchor();
    LayoutAnchor leadingAnchor();
    LayoutAnchor trailingAnchor();
    LayoutAnchor topAnchor();
    LayoutAnchor bottomAnchor();
    LayoutAnchor widthAnchor();
    LayoutAnchor heightAnchor();
    LayoutAnchor centerXAnchor();
    LayoutAnchor centerYAnchor();
    // The active constraints this view holds (it is their views' nearest common ancestor, or
    // was given them with addConstraint).
    std::vector<std::shared_ptr<LayoutConstraint>> constraints() const;
    void addConstraint(const std::shared_ptr<LayoutConstraint> &constraint);
    void addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>> &constraints);
    void removeConstraint(const std::shared_ptr<LayoutConstraint> &constraint);
    void removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>> &constraints);
    // Defaults 250 (hugging) and 750 (compression resistance) on both axes.
    double contentHuggingPriority(LayoutAxis axis) const;
    void setContentHuggingPriority(double priority, LayoutAxis axis);
    double contentCompressionResistancePriority(LayoutAxis axis) const;
    void setContentCompressionResistancePriority(double priority, LayoutAxis axis);
    // Runs updateConstraints() on the marked views of the subtree, subviews first.
    void updateConstraintsIfNeeded();
    // The size the view's constraints give it near targetSize, each dimension held to the
    // target at its priority (LayoutPriority::FittingSizeLevel pulls it to the target only as
    // far as every other constraint allows).
    QSizeF systemLayoutSizeFittingSize(const QSizeF &targetSize, double horizontalPriority,
                                       double verticalPriority);
    QSizeF systemLayoutSizeFittingSize(const QSizeF &targetSize);

    // Touches and gestures. A touch goes to the hit view: the deepest visible (not hidden,
    // alpha above 0.01), interaction-enabled view whose bounds contain the point, inside every
    // ancestor's bounds, front-most subview first.
    virtual View *hitTest(const QPointF &point);
    virtual bool pointInside(const QPointF &point) const;
    virtual void touchesBegan(const Touch &touch);
    virtual void touchesMoved(const Touch &touch);
    virtual void touchesEnded(const Touch &touch);
    virtual void touchesCancelled(const Touch &touch);
    // A wheel turn over the view: how far the content offset should move, in points (positive y
    // reveals content further down). Return true when handled; otherwise it goes to the
    // superview.
    virtual bool wheelScrolled(QPointF delta);
    // A pinch (the touchpad's zoom gesture, or a test's) scaling by `factor` around `point` in
    // the view's own coordinates. Return true when handled; otherwise it goes to the superview.
    virtual bool pinched(double factor, const QPointF &point);
    // Controls (buttons, switches, sliders) keep a tap on them from starting tap gestures of
    // their ancestors.
    virtual bool isControl() const { return false; }

    // The view takes ownership.
    void addGestureRecognizer(GestureRecognizer *recognizer);
    void removeGestureRecognizer(GestureRecognizer *recognizer);
    QList<GestureRecognizer *> gestureRecognizers() const;

    // Keyboard focus (text inputs).
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return false; }
    virtual bool resignFirstResponder() { return true; }
    virtual bool isFirstResponder() const { return false; }
    // Resigns the first responder among this view and its descendants.
    bool endEditing();

    // Sublayers: colour, bitmap and shape layers drawn among the subviews. The index counts
    // sublayers and subviews together (index 0 is below every subview). The view owns them.
    void addSublayer(Layer *layer);
    void insertSublayer(Layer *layer, int index);
    QList<Layer *> sublayers() const;

    // Keyed animations of the view's own layer ("transform.rotation.z", "opacity").
    void addAnimation(const QString &key, const LayerAnimation &animation);
    void removeAnimation(const QString &key);
    void removeAllAnimations();
    QStringList animationKeys() const;

    // Subtree notifications.
    virtual void willMoveToSuperview(View *newSuperview) { Q_UNUSED(newSuperview); }
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View *subview) { Q_UNUSED(subview); }
    virtual void willRemoveSubview(View *subview) { Q_UNUSED(subview); }

    // What is on screen while an animation runs (equal to the model values otherwise).
    QRectF presentationFrame() const;
    qreal presentationAlpha() const { return m_presentation.alpha; }

    // QGraphicsItem
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Runs every pending layout of the views in `scene`-less trees and scenes alike, and of
    // the trees of `alsoThese` (the window calls it before painting). Each tree runs once.
    // Returns the passes run over the trees of `alsoThese`.
    static int runPendingLayouts(const QList<View *> &alsoThese = {});

protected:
    // Draws the view's own content inside `rect` (its bounds), over the background.
    virtual void draw(QPainter *painter, const QRectF &rect);
    // Called after the bounds size changed (before the layout pass).
    virtual void boundsSizeChanged(const QSizeF &oldSize) { Q_UNUSED(oldSize); }
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    friend class Layer;
    friend class GestureRecognizer;
    friend class Window;

    struct Presentation {
        QPointF center;
        QRectF bounds;
        QTransform transform;
        qreal alpha { 1 };
        QColor backgroundColor;
    };

    void attachChild(QGraphicsItem *item, int index);
    void restack();
    // `moved`: only the centre changed (a rasterized view keeps its picture).
    void applyPresentation(bool moved = false);
    void resizeSubviews(const QSizeF &oldSize);
    void autoresize(const QSizeF &oldSuperSize, const QSizeF &newSuperSize);
    void markSubtreeNeedsLayout();
    void layoutSubtree();
    void notifyWindowChange();
    void animateOrSet(const char *key, const QVariant &from, const QVariant &to);
    void setKeyedValue(const QString &keyPath, std::optional<qreal> value);
    void detachLayer(Layer *layer);
    static void resignFirstResponderInSubtree(View *view);

    QPointF m_center;
    QRectF m_bounds;
    QTransform m_transform;
    Presentation m_presentation;
    QList<View *> m_subviews;
    QList<QGraphicsItem *> m_stack; // subviews and sublayers, bottom first
    int m_tag { 0 };
    QColor m_backgroundColor;
    std::shared_ptr<Image> m_backgroundPattern;
    qreal m_alpha { 1 };
    bool m_hidden { false };
    bool m_clipsToBounds { false };
    qreal m_cornerRadius { 0 };
    qreal m_borderWidth { 0 };
    QColor m_borderColor { Qt::black };
    QImage m_layerContents;
    ContentMode m_contentMode { ContentMode::ScaleToFill };
    bool m_userInteractionEnabled { true };
    AutoresizingMask m_autoresizingMask { AutoresizingNone };
    bool m_autoresizesSubviews { true };
    bool m_needsLayout { true };
    bool m_subtreeNeedsLayout { true };
    bool m_needsUpdateConstraints { true };
    bool m_translatesAutoresizing { true };
    std::unique_ptr<ConstraintState> m_constraintState;
    QList<GestureRecognizer *> m_gestureRecognizers;
    std::map<QString, qreal> m_keyed; // values of running keyed animations, by key path
    QRectF m_paintedBounds;
    QPointer<Window> m_lastWindow;
};

} // namespace ui
