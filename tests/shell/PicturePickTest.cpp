// The avatar picture as uploaded: scaled down to 180 on its longer side, sent as one PNG part.
#include "shell/PicturePick.h"

#include "core/net/KWRequest.h"

#include "platform/images/Image.h"
#include "platform/vendor/ImagePickerController.h"
#include "platform/views/View.h"

#include <QtGui/QImage>

#include <gtest/gtest.h>

// A picture longer than 180 on either side is scaled so that side becomes 180, the other side in
// proportion: 720x480 gives 180x120, 200x900 gives 40x180. Pictures within 180, such as 100x150,
// keep their size. 3000x2 gives 180x1, not a zero height.
TEST(PicturePickTest, AvatarPng_LongerSideAtMost180AspectKept)
{
    struct Case {
        QSize picked;
        QSize sent;
    };
    const Case cases[] = {
        { { 720, 480 }, { 180, 120 } }, { { 200, 900 }, { 40, 180 } },  { { 400, 400 }, { 180, 180 } },
        { { 181, 90 }, { 180, 90 } },   { { 180, 180 }, { 180, 180 } }, { { 100, 150 }, { 100, 150 } },
        { { 3000, 2 }, { 180, 1 } },    { { 2, 3000 }, { 1, 180 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.picked.width()).arg(c.picked.height()).toStdString());
        QImage picture(c.picked, QImage::Format_ARGB32);
        picture.fill(Qt::darkCyan);
        // The bytes are decoded as PNG, so a wrong format would give a null image and fail the
        // size check.
        const QImage sent = QImage::fromData(picturepick::avatarPng(picture), "PNG");
        EXPECT_EQ(sent.size(), c.sent);
    }
}

TEST(PicturePickTest, AvatarPng_NullPictureGivesNoBytes)
{
    // A null picture yields empty bytes rather than an encoded blank image.
    EXPECT_TRUE(picturepick::avatarPng(QImage()).isEmpty());
}

TEST(PicturePickTest, AvatarMedia_OnePartNamedAvatar)
{
    const QByteArray png = picturepick::avatarPng(QImage(10, 10, QImage::Format_RGB32));
    // The single part sits under KWRequest's image media key, with form key avatar and the PNG
    // bytes as its value.
    const QVariantMap medias = picturepick::avatarMedia(png);
    ASSERT_EQ(medias.size(), 1);
    const QVariantMap part = medias.value(KWRequest::imageMediaTypeKey).toMap();
    EXPECT_EQ(part.value(QStringLiteral("key")).toString(), QStringLiteral("avatar"));
    EXPECT_EQ(part.value(QStringLiteral("value")).toByteArray(), png);
}

TEST(PicturePickTest, PickedImage_EditedElseOriginal)
{
    QImage original(30, 20, QImage::Format_RGB32);
    original.fill(Qt::red);
    QImage edited(20, 20, QImage::Format_RGB32);
    edited.fill(Qt::blue);
    ui::ImagePickerMediaInfo info;
    info.originalImage = ui::Image(original);
    // The original is used until an edited image is set, which then wins. With neither image, the
    // result is null.
    EXPECT_EQ(picturepick::pickedImage(info).image().size(), QSize(30, 20));
    info.editedImage = ui::Image(edited);
    EXPECT_EQ(picturepick::pickedImage(info).image().size(), QSize(20, 20));
    EXPECT_TRUE(picturepick::pickedImage(ui::ImagePickerMediaInfo()).isNull());
}
