#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QVariantMap>

class QImage;

namespace ui {
class Image;
class ImagePickerController;
class ImagePickerControllerDelegate;
class ViewController;
struct ImagePickerMediaInfo;
enum class ImagePickerSourceType;
} // namespace ui

// Picking a picture to upload as an avatar (a member's, a group's) or a page's header: the
// sources sheet, the platform's picker, the picked picture scaled for the upload and the form
// part that carries it. Each screen keeps its own route, texts and what it does with the answer;
// the screen is the picker's delegate.
namespace picturepick {

// The longer side of an uploaded avatar, in pixels.
inline constexpr int kAvatarSide = 180;

// The sheet "上传图片" (拍照, 在相册中选择, 取消); a choice presents that source's picker from
// `screen` with `delegate`, as long as the screen is there.
void offerSources(ui::ViewController *screen, ui::ImagePickerControllerDelegate *delegate);
// Presents the platform's picker of `source` from `screen`, editing allowed; nothing when that
// source is not available.
void present(ui::ViewController *screen, ui::ImagePickerControllerDelegate *delegate, ui::ImagePickerSourceType source);
// The picture of a pick: the edited one, else the original (null for a movie).
ui::Image pickedImage(const ui::ImagePickerMediaInfo &info);
// Dismisses the picker when it is presented.
void close(ui::ImagePickerController &picker);

// The picture as PNG, its longer side scaled down to kAvatarSide when longer (the aspect kept,
// at least one pixel a side); a smaller one as it is.
QByteArray avatarPng(const QImage &picked);
// An upload's media: `png` as the form part "avatar", sent as "image.png".
QVariantMap avatarMedia(const QByteArray &png);

} // namespace picturepick
