/*
 * Every view load goes through the private load(). It cancels the view's earlier load, posts the
 * placeholder to the main thread, starts the fetch with the shared BVWebImageManager and registers
 * the operation as the view's slot, so that the next call can cancel it. Results reach the view
 * through setDecodedImage(), which plays animated frames on an image view and otherwise falls back
 * to setImage(). URL-only loads, cache clearing and cache sizing are passed straight to the
 * manager. Placeholder images are decoded once and then kept by name in a static table.
 */
#include "core/image/BVImageLoader.h"

#include "core/image/BVImageAnimation.h"
#include "core/image/KWImageDownloader.h"
#include "core/net/UrlCoding.h"
#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/images/Image.h"
#include "platform/storage/Paths.h"
#include "platform/views/View.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>

void BVImageLoader::loadImageView(ui::View *view, const QString &url)
{
    loadImageWithImageView(view, url, QString(), nullptr);
}

void BVImageLoader::loadImageView(ui::View *view, const QString &url, const QString &placeholder)
{
    loadImageWithImageView(view, url, placeholder, nullptr);
}

void BVImageLoader::loadImageView(ui::View *view, const QString &url, const QString &placeholder,
                                  const BVImageAnimation *animation)
{
    loadImageWithImageView(view, url, placeholder, animation);
}

void BVImageLoader::loadImageWithImageView(ui::View *view, const QString &url, const QString &placeholder,
                                           const BVImageAnimation *animation)
{
    load(view, url, placeholder, animation, false);
}

void BVImageLoader::loadImageViewKeepingPlaceholder(ui::View *view, const QString &url, const QString &placeholder)
{
    load(view, url, placeholder, nullptr, true);
}

void BVImageLoader::load(ui::View *view, const QString &url, const QString &placeholder,
                         const BVImageAnimation *animation, bool keepPlaceholderOnFailure)
{
    BVWebImageManager &manager = BVWebImageManager::sharedManager();
    // Cancelling first keeps a slower, older load from replacing the image of the newer one.
    if (view)
        manager.cancelLoadForView(view);

    // An empty placeholder name gives a null image, which clears the view.
    const ui::Image placeholderImage = placeholder.isEmpty() ? ui::Image() : transformationImage(placeholder);
    // The placeholder block and the completion may run after the view is gone; the guard turns
    // them into no-ops then.
    QPointer<ui::View> guard(view);
    KWImageDownloader::performBlockOnMainThread([guard, placeholderImage]() {
        if (guard)
            setImage(placeholderImage, guard);
    });
    if (url.isEmpty()) {
        // The slot is still recorded, with no operation, so urlForView() reports the empty URL and
        // hasRunningLoadForView() is false.
        if (view)
            manager.setLoadForView(view, url, nullptr);
        return;
    }

    auto operation = manager.load(transformationURL(url), {},
        [guard, animation, keepPlaceholderOnFailure](const KWDecodedImage &image, const HttpError &,
                                                     BVImageCacheType cacheType, bool, const QUrl &) {
            // A failed load delivers a null image. Unless the placeholder is to be kept, that null
            // image is set and clears the view.
            if (!guard || (keepPlaceholderOnFailure && image.isNull()))
                return;
            setDecodedImage(image, guard);
            // Memory hits appear without the animation; disk and network results run it.
            if (cacheType != BVImageCacheType::Memory && animation)
                animation->startAnimation(guard);
            guard->setNeedsLayout();
        });
    // A memory hit has already completed; the slot then only remembers the URL.
    if (view)
        manager.setLoadForView(view, url, operation);
}

void BVImageLoader::setImage(const ui::Image &image, ui::View *view)
{
    if (!view)
        return;
    // The content mode is set on any view, before the type checks.
    view->setContentMode(ui::ContentMode::ScaleAspectFill);
    if (auto *imageView = dynamic_cast<ui::ImageView *>(view)) {
        // The previous frames are stopped and cleared, so an earlier animated result does not keep
        // playing over the new still image.
        imageView->stopAnimating();
        imageView->setAnimationImages({});
        imageView->setImage(image);
    } else if (auto *button = dynamic_cast<ui::Button *>(view)) {
        button->setBackgroundImage(image, ui::ControlStateNormal);
        button->setBackgroundImage(image, ui::ControlStateHighlighted);
    }
}

void BVImageLoader::setDecodedImage(const KWDecodedImage &image, ui::View *view)
{
    auto *imageView = dynamic_cast<ui::ImageView *>(view);
    // Views that are not image views, and images that are not animated, go through setImage(); a
    // null image becomes an empty ui::Image.
    if (!imageView || !image.isAnimated()) {
        setImage(image.isNull() ? ui::Image() : ui::Image(image.image()), view);
        return;
    }
    QList<ui::Image> frames;
    for (const QImage &frame : image.frames)
        frames.append(ui::Image(frame));
    imageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    imageView->stopAnimating();
    // The first frame is set as the still image before the frames start playing, with the image's
    // duration.
    imageView->setImage(frames.first());
    imageView->setAnimationImages(frames, image.duration());
    imageView->startAnimating();
}

void BVImageLoader::load(const QString &url, BVWebImageManager::Completion complete)
{
    load(url, {}, std::move(complete));
}

void BVImageLoader::load(const QString &url, BVWebImageManager::Progress progress, BVWebImageManager::Completion complete)
{
    // Without a completion there is nowhere to deliver the result, so no load is started.
    if (!complete)
        return;
    BVWebImageManager::sharedManager().load(transformationURL(url), std::move(progress), std::move(complete));
}

void BVImageLoader::clearCache(const std::function<void()> &completion)
{
    BVWebImageManager::sharedManager().clearDisk(completion);
}

void BVImageLoader::clearCache(const QString &key, const std::function<void()> &completion)
{
    BVWebImageManager::sharedManager().removeImage(key, completion);
}

void BVImageLoader::getCacheSize(const std::function<void(int, qint64)> &completion)
{
    // Likewise, no size is calculated when there is no one to report it to.
    if (completion)
        BVWebImageManager::sharedManager().calculateSize(completion);
}

QUrl BVImageLoader::transformationURL(const QString &text)
{
    return UrlCoding::urlFromText(text);
}

ui::Image BVImageLoader::transformationImage(const QString &name)
{
    // Failed reads are not stored, so a missing file is tried again on every call. Stored entries
    // are never removed.
    static QHash<QString, ui::Image> s_named;
    auto it = s_named.constFind(name);
    if (it != s_named.constEnd())
        return *it;
    const ui::Image image = ui::Image::fromFile(platform::Paths::packageFile(name));
    if (!image.isNull())
        s_named.insert(name, image);
    return image;
}

const BVImageAnimation *BVImageLoader::defaultAnimation()
{
    // A static object lives until the program ends, which meets the rule that the animation must
    // outlive the load.
    static const BVImageAnimation s_animation;
    return &s_animation;
}
