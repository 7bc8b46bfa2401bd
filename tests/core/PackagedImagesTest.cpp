/*
 * These tests cover UIImageExtend in two groups. The first picks a packaged image file by screen
 * height: candidateFileNames lists the variants to try, packagedFileName returns the first that
 * exists, and imageFromContentWithFileName decodes it from the package's Images folder. That
 * loader sets the device pixel ratio, skips undecodable files and reuses a decoded image until the
 * file's time changes. The second group checks pure image operations such as centre crops, aspect
 * fill, scaling down, cropping and rotation, using red and blue halves to see which part survived.
 */
#include "ConfigFixture.h"

#include "core/config/UIImageExtend.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtGui/QPainter>

#include <array>
#include <thread>
#include <vector>

namespace {

using configtest::TempPackageTest;

struct CandidateCase {
    const char *name;
    qreal height;
    QStringList expected;
};

class PackagedImageCandidates : public ::testing::TestWithParam<CandidateCase> {};

TEST_P(PackagedImageCandidates, TriesVariantsInScreenOrder)
{
    const CandidateCase c = GetParam();
    EXPECT_EQ(UIImageExtend::candidateFileNames(QString::fromUtf8(c.name), c.height), c.expected)
        << c.name << " at " << c.height;
}

// At height 736 the candidates are @3x, @2x and plain, and at 667 or 568 they are @2x and plain. A
// trailing ".png" is stripped first, while another extension stays in the base and gets ".png"
// appended. An explicit @2x name tries only itself. An @3x name below 736 tries "@3x@2x" first,
// and an empty name gives no candidates.
INSTANTIATE_TEST_SUITE_P(UIImageExtend, PackagedImageCandidates,
    ::testing::Values(
        CandidateCase { "logo", 736, { "logo@3x.png", "logo@2x.png", "logo.png" } },
        CandidateCase { "logo", 667, { "logo@2x.png", "logo.png" } },
        CandidateCase { "logo", 568, { "logo@2x.png", "logo.png" } },
        CandidateCase { "logo.png", 736, { "logo@3x.png", "logo@2x.png", "logo.png" } },
        CandidateCase { "logo@2x.png", 736, { "logo@2x.png" } },
        CandidateCase { "logo@2x.png", 568, { "logo@2x.png" } },
        CandidateCase { "logo@3x.png", 736, { "logo@3x.png" } },
        CandidateCase { "logo@3x.png", 667, { "logo@3x@2x.png", "logo@3x.png" } },
        CandidateCase { "icon.jpg", 667, { "icon.jpg@2x.png", "icon.jpg.png" } },
        CandidateCase { "a.b.png", 667, { "a.b@2x.png", "a.b.png" } },
        CandidateCase { "", 736, {} }));

class PackagedImages : public TempPackageTest {};

TEST_F(PackagedImages, LookupPicksTheVariantForTheScreenHeight)
{
    writeImage(QStringLiteral("logo.png"), QSize(10, 10), Qt::red);
    writeImage(QStringLiteral("logo@2x.png"), QSize(20, 20), Qt::green);
    writeImage(QStringLiteral("logo@3x.png"), QSize(30, 30), Qt::blue);

    const struct { qreal height; qreal scale; QColor colour; } cases[] = {
        { 736, 3, Qt::blue }, { 667, 2, Qt::green }, { 568, 2, Qt::green },
    };
    for (const auto &c : cases) {
        setScreenHeight(c.height);
        const QImage image = UIImageExtend::imageFromContentWithFileName(QStringLiteral("logo"));
        ASSERT_FALSE(image.isNull()) << c.height;
        EXPECT_EQ(image.devicePixelRatio(), c.scale) << c.height;
        // pointSize divides pixels by the ratio, so 30/3, 20/2 and 10/1 all give 10x10.
        EXPECT_EQ(UIImageExtend::pointSize(image), QSizeF(10, 10)) << c.height;
        EXPECT_EQ(image.pixelColor(0, 0), c.colour) << c.height;
    }
}

TEST_F(PackagedImages, TheFileOfANameIsTheFirstVariantThatExists)
{
    writeImage(QStringLiteral("logo.png"), QSize(10, 10), Qt::red);
    writeImage(QStringLiteral("logo@2x.png"), QSize(20, 20), Qt::green);
    writeImage(QStringLiteral("plain.png"), QSize(10, 10), Qt::red);
    writeImage(QStringLiteral("tall@3x.png"), QSize(30, 30), Qt::blue);

    // "logo" at 736 finds no @3x file, so @2x is used. "tall" at 667 has only an @3x file, which
    // 667's candidates never include, so the result is empty.
    const struct { const char *name; qreal height; const char *file; } cases[] = {
        { "logo", 667, "logo@2x.png" },
        { "logo", 736, "logo@2x.png" },
        { "logo.png", 568, "logo@2x.png" },
        { "plain", 667, "plain.png" },
        { "tall", 736, "tall@3x.png" },
        { "tall", 667, "" },
        { "missing", 667, "" },
        { "", 667, "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(UIImageExtend::packagedFileName(QString::fromUtf8(c.name), c.height), QString::fromUtf8(c.file))
            << c.name << " at " << c.height;
}

TEST_F(PackagedImages, MissingOrUndecodableVariantsFallBackInOrder)
{
    writeImage(QStringLiteral("logo.png"), QSize(10, 10), Qt::red);
    // The @3x file exists but does not decode, so at 736 the lookup falls past it. With no @2x yet
    // it reaches the plain file at ratio 1.
    writeFile(QStringLiteral("Images/logo@3x.png"), "not a picture");

    setScreenHeight(736);
    QImage image = UIImageExtend::imageFromContentWithFileName(QStringLiteral("logo"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.devicePixelRatio(), 1);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));

    // Once an @2x file appears, the next lookup uses it. The earlier fallback was not kept.
    writeImage(QStringLiteral("logo@2x.png"), QSize(20, 20), Qt::green);
    image = UIImageExtend::imageFromContentWithFileName(QStringLiteral("logo"));
    EXPECT_EQ(image.devicePixelRatio(), 2);

    EXPECT_TRUE(UIImageExtend::imageFromContentWithFileName(QStringLiteral("absent")).isNull());
    EXPECT_TRUE(UIImageExtend::imageFromContentWithFileName(QString()).isNull());
}

TEST_F(PackagedImages, DecodedOnceAndDecodedAgainWhenTheFileChanges)
{
    writeImage(QStringLiteral("logo@2x.png"), QSize(20, 20), Qt::green);
    setScreenHeight(667);
    const QImage first = UIImageExtend::imageFromContentWithFileName(QStringLiteral("logo"));
    // The same cacheKey shows the second lookup returned the decoded image instead of decoding
    // again.
    EXPECT_EQ(UIImageExtend::imageFromContentWithFileName(QStringLiteral("logo")).cacheKey(), first.cacheKey());

    // A file of the same length written again: only its time tells it apart.
    writeImage(QStringLiteral("logo@2x.png"), QSize(20, 20), Qt::blue);
    QFile file(m_dir + QStringLiteral("/Images/logo@2x.png"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Moving the modification time 5 seconds ahead guarantees it differs from the first write's
    // time, since the length is the same.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    const QImage second = UIImageExtend::imageFromContentWithFileName(QStringLiteral("logo"));
    EXPECT_EQ(second.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(second.devicePixelRatio(), 2);
    // The image handed out earlier keeps its green pixels after the file is decoded again.
    EXPECT_EQ(first.pixelColor(0, 0), QColor(Qt::green));

    // A file that has gone is not found, whatever was decoded before.
    ASSERT_TRUE(QFile::remove(m_dir + QStringLiteral("/Images/logo@2x.png")));
    // Once the file is removed, the lookup returns nothing, even though a decoded copy existed.
    EXPECT_TRUE(UIImageExtend::imageFromContentWithFileName(QStringLiteral("logo")).isNull());
}

TEST_F(PackagedImages, LookupsFromWorkersAndTheMainThreadMeet)
{
    writeImage(QStringLiteral("splash@2x.png"), QSize(40, 80), Qt::green);
    std::array<QImage, 4> found;
    std::vector<std::thread> lookups;
    for (QImage &image : found)
        lookups.emplace_back([&image] { image = UIImageExtend::imageFromContentWithFileName("splash", 667); });
    const QImage here = UIImageExtend::imageFromContentWithFileName(QStringLiteral("splash"), 667);
    for (std::thread &lookup : lookups)
        lookup.join();
    for (const QImage &image : found) {
        EXPECT_EQ(image.size(), QSize(40, 80));
        EXPECT_EQ(image.devicePixelRatio(), 2);
        EXPECT_EQ(image.pixelColor(20, 40), QColor(Qt::green));
    }
    EXPECT_EQ(here.pixelColor(0, 0), QColor(Qt::green));
}

TEST_F(PackagedImages, ThreeXNameOnShortScreenIsUsedAfterFailedTwoXLookup)
{
    writeImage(QStringLiteral("big@3x.png"), QSize(30, 30), Qt::blue);
    setScreenHeight(667);
    const QImage image = UIImageExtend::imageFromContentWithFileName(QStringLiteral("big@3x.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.devicePixelRatio(), 3);
}

TEST_F(PackagedImages, NameWithoutPngGetsItAppended)
{
    writeImage(QStringLiteral("icon.jpg.png"), QSize(4, 4), Qt::red);
    EXPECT_FALSE(UIImageExtend::imageFromContentWithFileName(QStringLiteral("icon.jpg")).isNull());
}

TEST_F(PackagedImages, ImageWithFileNameReadsThePackageTopLevelAtScaleOne)
{
    QImage image(QSize(6, 4), QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(m_dir + QStringLiteral("/top@2x.png")));
    // imageWithFileName reads from the package's top level, not Images. It keeps ratio 1 despite
    // the @2x in the name.
    const QImage loaded = UIImageExtend::imageWithFileName(QStringLiteral("top@2x.png"));
    EXPECT_EQ(loaded.devicePixelRatio(), 1);
    EXPECT_EQ(loaded.size(), QSize(6, 4));
}

// Left half red, right half blue; or top half red, bottom half blue.
QImage halves(QSize size, Qt::Orientation orientation)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QPainter p(&image);
    // Integer division puts the boundary at width/2 or height/2, so odd sizes give the extra
    // column or row to blue.
    if (orientation == Qt::Horizontal)
        p.fillRect(QRect(0, 0, size.width() / 2, size.height()), Qt::red);
    else
        p.fillRect(QRect(0, 0, size.width(), size.height() / 2), Qt::red);
    return image;
}

TEST(ImageOperations, CentreCropRectangles)
{
    // The result is the largest rectangle of the target's aspect ratio, centred. A square in
    // 200x100 is 100x100 at x = (200-100)/2 = 50, and 200x50 sits at y = 25. 40x20 has the
    // source's own ratio of 2, so the whole image is used.
    EXPECT_EQ(UIImageExtend::centreCropRect(QSizeF(200, 100), QSizeF(100, 100)), QRectF(50, 0, 100, 100));
    EXPECT_EQ(UIImageExtend::centreCropRect(QSizeF(200, 100), QSizeF(200, 50)), QRectF(0, 25, 200, 50));
    EXPECT_EQ(UIImageExtend::centreCropRect(QSizeF(200, 100), QSizeF(40, 20)), QRectF(0, 0, 200, 100));
}

TEST(ImageOperations, ResizeImageWithSizeCutsTheCentreUnscaled)
{
    // Cutting the centre 100x100 from x 50 of the 200x100 halves leaves source columns 50-99 red
    // and 100-149 blue, with no scaling.
    const QImage cut = UIImageExtend::resizeImageWithSize(halves(QSize(200, 100), Qt::Horizontal), QSizeF(100, 100));
    EXPECT_EQ(cut.size(), QSize(100, 100));
    EXPECT_EQ(cut.devicePixelRatio(), 1);
    EXPECT_EQ(cut.pixelColor(10, 50), QColor(Qt::red));
    EXPECT_EQ(cut.pixelColor(90, 50), QColor(Qt::blue));
}

TEST(ImageOperations, ResizeLocalImageDoublesTheRectangleForTwoXImages)
{
    QImage image = halves(QSize(400, 200), Qt::Horizontal);
    image.setDevicePixelRatio(2);
    // At ratio 2 a 100x100-point target is 200x200 pixels, cut from x 100 of 400x200. The result
    // is reset to ratio 1.
    const QImage cut = UIImageExtend::resizeLocalImageWithSize(image, QSizeF(100, 100));
    EXPECT_EQ(cut.size(), QSize(200, 200));
    EXPECT_EQ(cut.devicePixelRatio(), 1);
    EXPECT_EQ(cut.pixelColor(50, 100), QColor(Qt::red));
    EXPECT_EQ(cut.pixelColor(150, 100), QColor(Qt::blue));
}

TEST(ImageOperations, AspectFillNumbers)
{
    // The scale is the larger of 50/100 and 50/200, which is 0.5. That turns 100x200 into 50x100,
    // centred at y = -25. A source whose ratio already matches just scales, with no offset.
    EXPECT_EQ(UIImageExtend::aspectFillRect(QSizeF(100, 200), QSizeF(50, 50)), QRectF(0, -25, 50, 100));
    EXPECT_EQ(UIImageExtend::aspectFillRect(QSizeF(200, 100), QSizeF(50, 50)), QRectF(-25, 0, 100, 50));
    EXPECT_EQ(UIImageExtend::aspectFillRect(QSizeF(50, 50), QSizeF(50, 50)), QRectF(0, 0, 50, 50));
    EXPECT_EQ(UIImageExtend::aspectFillRect(QSizeF(100, 100), QSizeF(50, 50)), QRectF(0, 0, 50, 50));
}

TEST(ImageOperations, ScalingAndCroppingFillsTheTarget)
{
    // 100x200 scales to 50x100, and the centre rows 25-74 are kept. Output row 10 is scaled row
    // 35, still in the red top half, while row 40 is scaled row 65 and blue.
    const QImage filled =
        UIImageExtend::imageByScalingAndCroppingForSize(halves(QSize(100, 200), Qt::Vertical), QSizeF(50, 50));
    EXPECT_EQ(filled.size(), QSize(50, 50));
    EXPECT_EQ(filled.pixelColor(25, 10), QColor(Qt::red));
    EXPECT_EQ(filled.pixelColor(25, 40), QColor(Qt::blue));
}

TEST(ImageOperations, ScalingAnEmptyTargetLogsAndGivesNothing)
{
    QStringList lines;
    platform::Log::setSink([&](const QString &line) { lines << line; });
    // An empty target gives a null image and exactly one log line.
    const QImage none = UIImageExtend::imageByScalingAndCroppingForSize(halves(QSize(10, 10), Qt::Vertical), QSizeF());
    platform::Log::setSink(nullptr);
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(lines, QStringList { QStringLiteral("could not scale image") });
}

TEST(ImageOperations, CropImageToRectTakesThePart)
{
    // The rectangle spans x 80-120 across the red/blue boundary at 100. Local x 5 is source 85,
    // red, and local x 35 is source 115, blue.
    const QImage cut = UIImageExtend::cropImageToRect(halves(QSize(200, 100), Qt::Horizontal), QRectF(80, 10, 40, 20));
    EXPECT_EQ(cut.size(), QSize(40, 20));
    EXPECT_EQ(cut.pixelColor(5, 10), QColor(Qt::red));
    EXPECT_EQ(cut.pixelColor(35, 10), QColor(Qt::blue));
}

TEST(ImageOperations, SizesForCroppingAndScalingDown)
{
    // The image is scaled by the larger ratio so the box is covered: 100x200 into 50x50 scales by
    // 0.5 to 50x100.
    EXPECT_EQ(UIImageExtend::calculateNewSizeForCroppingBox(QSizeF(100, 200), QSizeF(50, 50)), QSizeF(50, 100));
    EXPECT_EQ(UIImageExtend::calculateNewSizeForCroppingBox(QSizeF(200, 100), QSizeF(50, 50)), QSizeF(100, 50));

    const QImage wide = halves(QSize(200, 100), Qt::Horizontal);
    // Scaling down fits 200x100 into 100x100 as 100x50. A box larger than the image leaves it at
    // 200x100 rather than enlarging it.
    EXPECT_EQ(UIImageExtend::scaleImageDown(wide, QSizeF(100, 100)).size(), QSize(100, 50));
    EXPECT_EQ(UIImageExtend::scaleImageDown(wide, QSizeF(400, 400)).size(), QSize(200, 100));
    EXPECT_EQ(UIImageExtend::cropCenterAndScaleImageToSize(wide, QSizeF(50, 50)).size(), QSize(50, 50));
    EXPECT_EQ(UIImageExtend::rescaleImageToSize(wide, QSizeF(30, 70)).size(), QSize(30, 70));
    // A 90-degree rotation swaps width and height, and π radians keeps them.
    EXPECT_EQ(UIImageExtend::imageRotatedByDegrees(wide, 90).size(), QSize(100, 200));
    EXPECT_EQ(UIImageExtend::imageRotatedByRadians(wide, M_PI).size(), QSize(200, 100));
    EXPECT_EQ(UIImageExtend::createImageWithColor(Qt::red).size(), QSize(1, 1));
}

TEST(ImageOperations, CornerCropLogsTheRatios)
{
    QStringList lines;
    platform::Log::setSink([&](const QString &line) { lines << line; });
    const QImage cut = UIImageExtend::cropCenterAndScaleImageToSize2(halves(QSize(200, 100), Qt::Horizontal), QSizeF(50, 50));
    platform::Log::setSink(nullptr);
    EXPECT_EQ(cut.size(), QSize(50, 50));
    // The logged ratios are width over height: 50/50 = 1 for the target and 200/100 = 2 for the
    // image.
    EXPECT_EQ(lines, QStringList { QStringLiteral("cropRatio:1.000000,imageRatio:2.000000") });
}

} // namespace
