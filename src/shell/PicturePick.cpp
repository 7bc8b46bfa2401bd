/*
 * Offers the camera and photo library through an action sheet and presents the image picker with
 * editing allowed, the given delegate receiving the result. The picked image, edited when
 * available, can then be shrunk to fit kAvatarSide, encoded as PNG and wrapped as the request's
 * avatar media entry.
 */
#include "shell/PicturePick.h"

#include "core/net/KWRequest.h"

#include "platform/images/Image.h"
#include "platform/navigation/ViewController.h"
#include "platform/overlays/ActionSheet.h"
#include "platform/runtime/Guard.h"
#include "platform/vendor/ImagePickerController.h"

#include <QtCore/QBuffer>
#include <QtCore/QPointer>
#include <QtGui/QImage>

namespace picturepick {

void offerSources(ui::ViewController *screen, ui::ImagePickerControllerDelegate *delegate)
{
    auto *sheet = new ui::ActionSheet(QStringLiteral("上传图片"), QStringLiteral("取消"), QString(),
                                      { QStringLiteral("拍照"), QStringLiteral("在相册中选择") },
                                      platform::guard(screen, [screen, delegate](int index) {
                                          // Index 0 is the camera and 1 the library; any other
                                          // index, such as cancel, does nothing.
                                          if (index == 0)
                                              present(screen, delegate, ui::ImagePickerSourceType::Camera);
                                          else if (index == 1)
                                              present(screen, delegate, ui::ImagePickerSourceType::PhotoLibrary);
                                      }));
    sheet->show();
}

void present(ui::ViewController *screen, ui::ImagePickerControllerDelegate *delegate, ui::ImagePickerSourceType source)
{
    // An unavailable source, such as a missing camera, silently does nothing.
    if (!screen || !ui::ImagePickerController::isSourceTypeAvailable(source))
        return;
    auto *picker = new ui::ImagePickerController;
    picker->setSourceType(source);
    picker->setAllowsEditing(true);
    picker->setDelegate(delegate);
    screen->presentViewController(picker, true);
}

ui::Image pickedImage(const ui::ImagePickerMediaInfo &info)
{
    // The edited crop is preferred; the original is used only when no edit was made.
    return info.editedImage.isNull() ? info.originalImage : info.editedImage;
}

void close(ui::ImagePickerController &picker)
{
    // The picker is dismissed only while something still presents it, so a second close is
    // harmless.
    if (picker.presentingViewController())
        picker.dismissViewController(true);
}

QByteArray avatarPng(const QImage &picked)
{
    QImage image = picked;
    const QSize size = image.size();
    // Only images larger than kAvatarSide on some side shrink, and the longer side becomes
    // kAvatarSide. A 1000×500 image becomes kAvatarSide × round(500 · kAvatarSide / 1000), and
    // qMax keeps the short side at least 1 pixel.
    if (size.width() > kAvatarSide || size.height() > kAvatarSide) {
        QSize target;
        if (size.width() >= size.height())
            target = QSize(kAvatarSide, qMax(1, qRound(double(size.height()) * kAvatarSide / size.width())));
        else
            target = QSize(qMax(1, qRound(double(size.width()) * kAvatarSide / size.height())), kAvatarSide);
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QVariantMap avatarMedia(const QByteArray &png)
{
    // The media entry maps KWRequest::imageMediaTypeKey to a "key"/"value" pair naming the part
    // "avatar" and holding the PNG bytes.
    return QVariantMap {
        { KWRequest::imageMediaTypeKey, QVariantMap { { QStringLiteral("key"), QStringLiteral("avatar") }, { QStringLiteral("value"), png } } },
    };
}

} // namespace picturepick
