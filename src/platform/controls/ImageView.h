#pragma once

#include "platform/images/Image.h"
#include "platform/views/View.h"

#include <QtCore/QList>

#include <memory>

namespace platform {
class Timer;
}

namespace ui {

// Shows an image by its content mode (scale to fill by default), or a sequence of frames
// (animation images, an animated GIF) stepped on the scheduler's clock.
class ImageView : public View {
    Q_OBJECT
public:
    explicit ImageView(const QRectF &frame = QRectF());
    explicit ImageView(const Image &image);
    ~ImageView() override;

    QString className() const override { return QStringLiteral("ImageView"); }

    Image image() const { return m_image; }
    void setImage(const Image &image);
    // Changes the picture by a cross-dissolve over `duration` seconds on the scheduler's clock:
    // the old picture fades out as the new one fades in, and at the end the new one shows
    // alone. image() answers the new picture at once. A duration of 0 is setImage().
    void transitionToImage(const Image &image, double duration);
    bool isTransitioning() const { return !m_fadingImage.isNull(); }
    // 0 at the start of a cross-dissolve, 1 at its end (and when none runs).
    double transitionProgress() const { return m_transitionProgress; }
    Image highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(const Image &image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    // Frames shown in turn, each for duration / count seconds unless per-frame delays are set.
    void setAnimationImages(const QList<Image> &images, double duration = 0);
    QList<Image> animationImages() const { return m_frames; }
    // 0: repeat forever.
    void setAnimationRepeatCount(int count) { m_repeatCount = count; }
    // Loads every frame of an animated file (GIF) with its delays and starts animating.
    // Returns false when the file does not load.
    bool loadAnimatedImage(const QString &path);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_timer != nullptr; }
    int currentFrameIndex() const { return m_frameIndex; }
    // The image drawn now (a frame while animating).
    Image displayedImage() const;

    QSizeF sizeThatFits(const QSizeF &size) const override;
    QSizeF intrinsicContentSize() const override;
    // Where the image is drawn in the bounds for the current content mode.
    QRectF imageRect() const;

protected:
    void draw(QPainter *painter, const QRectF &rect) override;

private:
    void animateTransition(double from, double to);
    void showFrame(int index);
    void scheduleNextFrame();

    Image m_image;
    Image m_fadingImage; // the picture a cross-dissolve fades out
    double m_transitionProgress { 1 };
    Image m_highlightedImage;
    bool m_highlighted { false };
    QList<Image> m_frames;
    QList<double> m_delays;
    double m_duration { 0 };
    int m_repeatCount { 0 };
    int m_frameIndex { -1 };
    int m_loops { 0 };
    std::shared_ptr<platform::Timer> m_timer;
};

} // namespace ui
