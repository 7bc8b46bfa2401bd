#pragma once

#include "core/image/BVWebImageManager.h"

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>

class BVImageAnimation;

namespace ui {
class Image;
class View;
}

// Loads remote images into image views and buttons through BVWebImageManager, with a packaged
// placeholder and an optional animation, and passes cache clearing and sizing through. One load
// per view: a newer load for the same view cancels the older one.
class BVImageLoader {
public:
    static void loadImageView(ui::View *view, const QString &url);
    static void loadImageView(ui::View *view, const QString &url, const QString &placeholder);
    static void loadImageView(ui::View *view, const QString &url, const QString &placeholder,
                              const BVImageAnimation *animation);
    // Shows the placeholder (a package file name with its folder and suffix; none clears the
    // view), then, for a non-empty URL, loads it: the result (or nothing, for a failed load)
    // replaces the placeholder; an image that did not come from memory runs the animation.
    // The animation object must outlive the load (BVImageLoader::defaultAnimation() does).
    static void loadImageWithImageView(ui::View *view, const QString &url, const QString &placeholder,
                                       const BVImageAnimation *animation);
    // As loadImageView(view, url, placeholder), except that a failed load leaves the
    // placeholder showing (portraits and group pictures, where a blank reads as a fault).
    static void loadImageViewKeepingPlaceholder(ui::View *view, const QString &url, const QString &placeholder);

    // Aspect fill; an image view shows the image, a button gets it as its background for the
    // normal and the highlighted state, any other view only gets the content mode.
    static void setImage(const ui::Image &image, ui::View *view);
    // As setImage(), with the frames of an animated image played by an image view.
    static void setDecodedImage(const KWDecodedImage &image, ui::View *view);

    static void load(const QString &url, BVWebImageManager::Completion complete);
    static void load(const QString &url, BVWebImageManager::Progress progress, BVWebImageManager::Completion complete);

    static void clearCache(const std::function<void()> &completion = {});
    static void clearCache(const QString &key, const std::function<void()> &completion = {});
    static void getCacheSize(const std::function<void(int fileCount, qint64 totalSize)> &completion);

    static QUrl transformationURL(const QString &text);
    // A packaged image by its file name (folder and suffix included); decoded once, then kept.
    static ui::Image transformationImage(const QString &name);

    // The fade-in, for callers that ask for one.
    static const BVImageAnimation *defaultAnimation();

private:
    static void load(ui::View *view, const QString &url, const QString &placeholder,
                     const BVImageAnimation *animation, bool keepPlaceholderOnFailure);
};
