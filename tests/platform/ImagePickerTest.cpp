/*
 * Tests a photo library read from folders on disk and the image picker controller that shows it.
 * The library tests check album and asset listing, asset lookup by URL, and the choice between the
 * desktop's Pictures folder and a generated library. They also check thumbnails delivered on the
 * main thread, saving pictures, and filling an empty library with samples. The picker tests
 * present a controller over a root view controller and tap through its album list, album grid,
 * camera editor and cancel button, with a delegate that records what it is told. Timed work runs
 * only when tests advance the shared Scheduler, and background work is awaited through the global
 * thread pool.
 */
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/views/ScrollView.h"
#include "platform/runtime/Scheduler.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"
#include "platform/input/TestInput.h"
#include "platform/storage/Paths.h"
#include "platform/runtime/ThreadHandoff.h"
#include "platform/navigation/Window.h"
#include "platform/vendor/ImagePickerController.h"
#include "platform/vendor/PhotoLibrary.h"

#include "support/StoreFaults.h"
#include "support/TestSupport.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

#include <gtest/gtest.h>

#include <memory>

using platform::vendor::PhotoAlbum;
using platform::vendor::PhotoAsset;
using platform::vendor::PhotoLibrary;
using ui::ImagePickerController;
using ui::ImagePickerMediaInfo;
using ui::ImagePickerSourceType;

#if defined(__SANITIZE_ADDRESS__)
// The leak checker of this toolchain reads a garbage dynamic-TLS range of the main thread once
// Qt's JPEG and GIF plugins have run (the photo library's pictures) and its tracer crashes at
// exit; it skips thread-local storage in this test program instead. Nothing here is held only
// from a thread-local.
extern "C" const char *__lsan_default_options() { return "use_tls=0"; }
#endif

namespace {

// Presenting, pushing and main-thread deliveries in these tests wait on the shared Scheduler.
// advance moves its clock and runs what falls due, and advance(0) runs work that is due now.
void advance(double seconds)
{
    platform::Scheduler::instance().advance(seconds);
}

// Writes a one-colour picture after creating its folders; QImage::save picks the format from the
// file suffix. An ASSERT that fails here only returns from this helper, not from the calling test.
void writePicture(const QString &path, const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(image.save(path));
}

// Writes raw bytes for the files that are not pictures: the fake movie and the text files the
// library must skip or treat apart.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A temporary library: "旅行" with two pictures, a movie and a text file; the saved-photos
// album with one picture; a picture outside the library beside it.
struct TemporaryLibrary {
    // outside is declared before root and library, so both can be built from it in the initializer
    // list. The library is constructed before any file exists, yet tests that list it afterwards
    // see these files.
    TemporaryLibrary() : outside(testsupport::makeTempDir()), root(outside + "/PhotoLibrary"), library(root)
    {
        writePicture(root + "/旅行/A.JPG", QSize(400, 300), Qt::red);
        writePicture(root + "/旅行/B.PNG", QSize(300, 600), Qt::green);
        writeFile(root + "/旅行/C.mp4", QByteArray("not really a movie"));
        writeFile(root + "/旅行/notes.txt", QByteArray("skip me"));
        writePicture(root + "/" + PhotoLibrary::SavedPhotosAlbumName + "/IMG_0001.JPG", QSize(200, 200), Qt::blue);
        // A picture beside the library root that no album listing contains; the refused-identifier
        // test tries to reach it.
        writePicture(outside + "/secret.png", QSize(10, 10), Qt::black);
    }
    QString outside;
    QString root;
    PhotoLibrary library;
};

// A shown view (a button, a bar button) whose text is `text`.
ui::View *findText(ui::View *view, const QString &text)
{
    // A depth-first search for the first shown view whose shownText equals text. A hidden view is
    // never returned itself, but its subviews are still searched.
    if (!view->isHidden() && view->shownText() == std::optional<QString>(text))
        return view;
    for (ui::View *child : view->subviews()) {
        if (ui::View *found = findText(child, text))
            return found;
    }
    return nullptr;
}

ui::Button *findButton(ui::View *view, const QString &title)
{
    // The same search by Button title. qobject_cast gives null for views that are not buttons,
    // which are only searched through.
    if (auto *button = qobject_cast<ui::Button *>(view); button && !button->isHidden()
        && button->currentTitle() == title)
        return button;
    for (ui::View *child : view->subviews()) {
        if (ui::Button *found = findButton(child, title))
            return found;
    }
    return nullptr;
}

// Records screen titles as the picker's navigation shows them, every pick and every cancel.
// didCancel answers answerCancel: the cancel test shows that with true the picker stays presented,
// and with false it is dismissed.
class RecordingDelegate : public ui::ImagePickerControllerDelegate, public ui::NavigationControllerDelegate {
public:
    void willShowViewController(ui::NavigationController &, ui::ViewController *screen, bool) override
    {
        shown << screen->title();
    }
    bool didFinishPickingMedia(ImagePickerController &, const ImagePickerMediaInfo &info) override
    {
        picks.append(info);
        return true;
    }
    bool didCancel(ImagePickerController &) override
    {
        ++cancels;
        return answerCancel;
    }
    QList<ImagePickerMediaInfo> picks;
    QStringList shown;
    int cancels { 0 };
    bool answerCancel { true };
};

class ImagePickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<ui::Window>();
        root = new ui::ViewController();
        ui::setRootViewController(window.get(), root);
        // Lets the root view controller's installation settle before each test starts.
        advance(0);
    }
    void TearDown() override
    {
        // Clears the library availability override so the next test sees the default, then closes
        // the window with any presented picker. It then waits for the global pool, so no
        // background loading from this test still runs when the fixture's library and delegate are
        // destroyed.
        ImagePickerController::setSourceTypeAvailableForTesting(ImagePickerSourceType::PhotoLibrary, std::nullopt);
        window.reset();
        platform::waitForPool(*QThreadPool::globalInstance());
    }

    ImagePickerController *present(ImagePickerSourceType source, bool editing = false)
    {
        // Builds a picker on the fixture's library with the given source and editing flag and
        // presents it without animation. It then advances half a second so the first screen is up
        // before the caller inspects it.
        auto *picker = new ImagePickerController();
        picker->setLibrary(fixture.library);
        picker->setSourceType(source);
        picker->setAllowsEditing(editing);
        picker->setDelegate(&delegate);
        root->presentViewController(picker, false);
        advance(0.5);
        return picker;
    }

    ui::ScrollView *grid(ImagePickerController *picker)
    {
        // The album grid is the first subview of the top screen's view; this gives null when the
        // top screen is something else, such as the album list.
        return qobject_cast<ui::ScrollView *>(picker->topViewController()->view()->subviews().value(0));
    }

    void tapTile(ImagePickerController *picker, int index)
    {
        ui::ScrollView *photos = grid(picker);
        ASSERT_NE(photos, nullptr);
        // Tiles carry their index plus one as tag, so tile 0 is found by tag 1.
        ui::View *tile = photos->viewWithTag(index + 1);
        ASSERT_NE(tile, nullptr);
        ui::test::tap(tile);
    }

    bool waitForPicks(int count)
    {
        // Picks from library tiles may arrive after the tap returns, so this polls until at least
        // count picks are recorded and reports whether they came.
        return testsupport::waitFor([&] { return delegate.picks.size() >= count; });
    }

    TemporaryLibrary fixture;
    RecordingDelegate delegate;
    std::unique_ptr<ui::Window> window;
    ui::ViewController *root { nullptr };
};

} // namespace

TEST(PhotoLibraryTest, AlbumsAndAssetsInFileOrderWithCounts)
{
    TemporaryLibrary fixture;
    const QList<PhotoAlbum> albums = fixture.library.albums();
    ASSERT_EQ(albums.size(), 2);
    EXPECT_EQ(albums[0].name, QStringLiteral("旅行"));
    // Three assets, two pictures and the movie; notes.txt is not an asset.
    ASSERT_EQ(albums[0].count(), 3);
    EXPECT_EQ(albums[0].assets[0].fileName, "A.JPG");
    EXPECT_EQ(albums[0].assets[1].fileName, "B.PNG");
    EXPECT_TRUE(albums[0].assets[2].isMovie());
    EXPECT_EQ(albums[1].name, PhotoLibrary::SavedPhotosAlbumName);
    EXPECT_TRUE(albums[1].isSavedPhotos);
    EXPECT_EQ(albums[1].count(), 1);
    for (const PhotoAsset &asset : albums[0].assets) {
        // Each asset's url must lead back to the same file through assetForURL.
        const std::optional<PhotoAsset> back = fixture.library.assetForURL(asset.url);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->filePath, asset.filePath);
    }
    EXPECT_TRUE(fixture.library.hasPictures());
    // A root that doesn't exist has no pictures.
    EXPECT_FALSE(PhotoLibrary(fixture.outside + "/none").hasPictures());
}

// The person's Pictures folder for one test, then none again (as the test main has it).
struct PicturesFolder {
    // Sets the Pictures location override for one scope and clears it again with an empty string
    // on destruction.
    explicit PicturesFolder(const QString &folder) { PhotoLibrary::setPicturesLocationForTesting(folder); }
    ~PicturesFolder() { PhotoLibrary::setPicturesLocationForTesting(QString()); }
};

// A Pictures folder that holds pictures is the library: its own pictures are the saved-photos
// album under the folder's name, each sub-folder holding any is an album, and saved pictures go
// into the folder itself. One without pictures leaves the generated library of the app home.
TEST(PhotoLibraryTest, APicturesFolderWithPicturesIsTheLibrary)
{
    const QString home = testsupport::makeTempDir();
    // The generated library lies under the app home, so the home points at a fresh folder before
    // any library is resolved.
    platform::Paths::setHome(home);
    const QString pictures = testsupport::makeTempDir() + "/图片";
    writePicture(pictures + "/桌面.png", QSize(64, 48), Qt::red);
    writePicture(pictures + "/假期/海边.jpg", QSize(80, 60), Qt::green);
    writePicture(pictures + "/假期/山顶.JPG", QSize(60, 80), Qt::blue);
    writeFile(pictures + "/文档/readme.txt", QByteArray("no pictures here"));
    // An empty folder and a folder holding only text are not albums. The Pictures folder therefore
    // gives two albums: its own pictures, then the sub-folder with two pictures.
    QDir().mkpath(pictures + "/空的");
    PicturesFolder person(pictures);

    const PhotoLibrary library = PhotoLibrary::current();
    EXPECT_EQ(library.shape(), PhotoLibrary::Shape::PicturesFolder);
    EXPECT_EQ(library.root(), pictures);
    const QList<PhotoAlbum> albums = library.albums();
    ASSERT_EQ(albums.size(), 2);
    EXPECT_EQ(albums[0].name, QStringLiteral("图片"));
    EXPECT_TRUE(albums[0].isSavedPhotos);
    ASSERT_EQ(albums[0].count(), 1);
    EXPECT_EQ(albums[0].assets[0].filePath, pictures + "/桌面.png");
    EXPECT_EQ(albums[1].name, QStringLiteral("假期"));
    EXPECT_FALSE(albums[1].isSavedPhotos);
    EXPECT_EQ(albums[1].count(), 2);
    for (const PhotoAlbum &album : albums) {
        for (const PhotoAsset &asset : album.assets) {
            const std::optional<PhotoAsset> back = library.assetForURL(asset.url);
            ASSERT_TRUE(back) << asset.url.toString().toStdString();
            EXPECT_EQ(back->filePath, asset.filePath);
        }
    }
    // With the Pictures folder as the library, both picture sources count as available, and a
    // fresh picker uses this library by default.
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::SavedPhotosAlbum));
    EXPECT_EQ(ImagePickerController().library().root(), pictures);

    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    // The outer optional tells whether the save callback ran at all, and the inner one holds an
    // error text. advance(0) gives the callback its turn.
    std::optional<std::optional<QString>> result;
    library.saveImage(picture, [&](std::optional<QString> error) { result = error; });
    advance(0);
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
    EXPECT_EQ(library.savedPhotosAlbum()->count(), 2);
    // The saved picture goes into the Pictures folder itself, next to the folder's own picture, so
    // the saved-photos album now counts 2.
    EXPECT_TRUE(QFileInfo::exists(pictures + "/IMG_0001.PNG"));

    // Without pictures (a movie is no picture), or without the folder: the generated library.
    const QString generated = home + "/" + PhotoLibrary::FolderName;
    const QString bare = testsupport::makeTempDir() + "/Pictures";
    writeFile(bare + "/clip.mp4", QByteArray("a movie"));
    writeFile(bare + "/sub/notes.txt", QByteArray("text"));
    // Three locations that give no Pictures library: a folder with only a movie and a text file, a
    // folder that doesn't exist, and no location at all.
    for (const QString &folder : { bare, testsupport::makeTempDir() + "/none", QString() }) {
        PicturesFolder other(folder);
        const PhotoLibrary fallback = PhotoLibrary::current();
        EXPECT_EQ(fallback.shape(), PhotoLibrary::Shape::AlbumFolders) << folder.toStdString();
        EXPECT_EQ(fallback.root(), generated) << folder.toStdString();
    }
}

// The Pictures folder is the one the desktop names (its user-dirs file), never the home folder.
TEST(PhotoLibraryTest, ThePicturesFolderIsTheOneTheDesktopNames)
{
    const QString config = testsupport::makeTempDir();
    // XDG_CONFIG_HOME points at a temporary folder, so the lookup reads a user-dirs file this test
    // writes. At the end it is restored, or unset again if it was unset before.
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    // nullopt removes the override so picturesLocation really reads the user-dirs file. The
    // QString() at the end puts back the empty override the other tests run with.
    PhotoLibrary::setPicturesLocationForTesting(std::nullopt);
    const auto names = [&](const QByteArray &line) {
        // Each call rewrites the whole user-dirs file with one line, so the lookup sees only that
        // line.
        writeFile(config + "/user-dirs.dirs", "# written by the test\n" + line + "\n");
        return PhotoLibrary::picturesLocation();
    };
    const QString bilder = testsupport::makeTempDir() + "/Bilder";
    EXPECT_EQ(names("XDG_PICTURES_DIR=\"" + QFile::encodeName(bilder) + "\""), bilder);
    EXPECT_EQ(names("XDG_PICTURES_DIR=\"$HOME/\""), QString()) << "a desktop without one names the home folder";
    if (hadConfig)
        qputenv("XDG_CONFIG_HOME", savedConfig);
    else
        qunsetenv("XDG_CONFIG_HOME");
    PhotoLibrary::setPicturesLocationForTesting(QString());
}

TEST(PhotoLibraryTest, IdentifiersOutsideTheAlbumListingsAreRefused)
{
    TemporaryLibrary fixture;
    // Each identifier either names a file that no album listing holds, or is not a library asset
    // identifier at all, such as a file URL or one without an id. Both shapes of the library must
    // refuse every one.
    const char *refused[] = {
        "assets-library://asset/asset.PNG?id=..%2Fsecret.png&ext=PNG",
        "assets-library://asset/asset.PNG?id=%E6%97%85%E8%A1%8C%2F..%2F..%2Fsecret.png&ext=PNG",
        "assets-library://asset/asset.TXT?id=%E6%97%85%E8%A1%8C%2Fnotes.txt&ext=TXT",
        "assets-library://asset/asset.JPG?id=Nowhere%2FA.JPG&ext=JPG",
        "assets-library://asset/asset.JPG?id=%2Fetc%2Fpasswd&ext=JPG",
        "file:///etc/passwd",
        "assets-library://asset/asset.JPG",
    };
    // The same root read as a Pictures folder, whose lookup must refuse the same identifiers.
    const PhotoLibrary asPictures(fixture.root, PhotoLibrary::Shape::PicturesFolder);
    for (const char *url : refused) {
        EXPECT_FALSE(fixture.library.assetForURL(QUrl(QString::fromUtf8(url)))) << url;
        EXPECT_FALSE(asPictures.assetForURL(QUrl(QString::fromUtf8(url)))) << url;
    }
}

TEST(PhotoLibraryTest, ThumbnailsAreSquareAndReachTheMainThreadOnlyWhileTheReceiverLives)
{
    TemporaryLibrary fixture;
    // The first asset of that album is the 400 x 300 red picture.
    const PhotoAsset wide = fixture.library.album("旅行")->assets[0];
    QObject receiver;
    QImage got;
    Qt::HANDLE thread = nullptr;
    PhotoLibrary::requestThumbnail(wide, 64, &receiver, [&](const QImage &image) {
        got = image;
        thread = QThread::currentThreadId();
    });
    ASSERT_TRUE(testsupport::waitFor([&] { return !got.isNull(); }));
    // A wide picture still gives a 64 x 64 thumbnail, delivered on the thread that asked, and its
    // centre stays red.
    EXPECT_EQ(got.size(), QSize(64, 64));
    EXPECT_EQ(thread, QThread::currentThreadId());
    EXPECT_GT(qRed(got.pixel(32, 32)), 240);
    EXPECT_LT(qGreen(got.pixel(32, 32)), 15);

    bool late = false;
    auto gone = std::make_unique<QObject>();
    // This receiver is destroyed before any scheduler turn can deliver the thumbnail.
    PhotoLibrary::requestThumbnail(wide, 64, gone.get(), [&](const QImage &) { late = true; });
    gone.reset();
    // The thumbnail's work has ended and handed its result over; the turn delivers nothing.
    platform::waitForPool(*QThreadPool::globalInstance());
    advance(0);
    EXPECT_FALSE(late);
}

TEST(PhotoLibraryTest, SavingAddsAPngToTheSavedPhotosAlbumOrReportsTheError)
{
    TemporaryLibrary fixture;
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    std::optional<std::optional<QString>> result;
    fixture.library.saveImage(picture, [&](std::optional<QString> error) { result = error; });
    advance(0);
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
    const PhotoAlbum saved = *fixture.library.savedPhotosAlbum();
    // The saved-photos album held one picture, so a successful save makes two, with the new asset
    // last and written as PNG.
    ASSERT_EQ(saved.count(), 2);
    EXPECT_EQ(QImage(saved.assets[1].filePath).size(), QSize(30, 20));
    EXPECT_TRUE(testsupport::readBytes(saved.assets[1].filePath).startsWith("\x89PNG"));

    result.reset();
    {
        // The write fault lives only for the saveImage call. An error text still reaches the
        // callback after advance(0), and the album keeps its 2 assets.
        testsupport::WriteFault fault(platform::AtomicFile::Step::Write, PhotoLibrary::SavedPhotosAlbumName);
        fixture.library.saveImage(picture, [&](std::optional<QString> error) { result = error; });
    }
    advance(0);
    ASSERT_TRUE(result);
    ASSERT_TRUE(*result);
    EXPECT_FALSE((*result)->isEmpty());
    EXPECT_EQ(fixture.library.savedPhotosAlbum()->count(), 2);
}

TEST(PhotoLibraryTest, AnEmptyLibraryIsFilledWithSamplesOnce)
{
    const QString root = testsupport::makeTempDir() + "/PhotoLibrary";
    // An empty root gets 7 sample files in two albums, among them pictures of 3000 x 2000 and 800
    // x 1000. A second call on the now filled root adds none.
    EXPECT_EQ(PhotoLibrary::fillWithSamples(root), 7);
    PhotoLibrary library(root);
    ASSERT_EQ(library.albums().size(), 2);
    QList<QSize> sizes;
    for (const PhotoAlbum &album : library.albums()) {
        for (const PhotoAsset &asset : album.assets)
            sizes << QImageReader(asset.filePath).size();
    }
    EXPECT_TRUE(sizes.contains(QSize(3000, 2000)));
    EXPECT_TRUE(sizes.contains(QSize(800, 1000)));
    EXPECT_EQ(PhotoLibrary::fillWithSamples(root), 0);
}

TEST_F(ImagePickerTest, SourcesAreAvailableUnlessSwitchedOff)
{
    // The camera counts as available without any override.
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));
    // Switching the library source off also empties its media types; TearDown removes the override
    // again.
    ImagePickerController::setSourceTypeAvailableForTesting(ImagePickerSourceType::PhotoLibrary, false);
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
    EXPECT_TRUE(ImagePickerController::availableMediaTypes(ImagePickerSourceType::PhotoLibrary).isEmpty());
    ImagePickerController::setSourceTypeAvailableForTesting(ImagePickerSourceType::PhotoLibrary, true);
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
}

TEST_F(ImagePickerTest, AlbumListThenAlbumAndEveryTapIsAPickWhileThePickerStaysOpen)
{
    ImagePickerController *picker = present(ImagePickerSourceType::PhotoLibrary);
    // A photo library source opens on the album list, and its title reaches the navigation
    // delegate.
    EXPECT_EQ(delegate.shown, QStringList { "照片" });
    auto *albums = qobject_cast<ui::TableView *>(picker->topViewController()->view());
    ASSERT_NE(albums, nullptr);
    ASSERT_EQ(albums->numberOfRows(0), 2);
    ui::TableViewCell *travel = albums->cellForRowAtIndexPath(ui::IndexPath(0, 0));
    ASSERT_NE(travel, nullptr);
    EXPECT_EQ(travel->textLabel()->text(), QStringLiteral("旅行"));
    EXPECT_EQ(travel->detailTextLabel()->text(), "2"); // pictures only: the movie is not asked for
    // Tapping an album pushes its grid, titled with the album's name.
    ui::test::tap(travel);
    advance(0.5);
    EXPECT_EQ(delegate.shown, (QStringList { QStringLiteral("照片"), QStringLiteral("旅行") }));
    ASSERT_NE(grid(picker), nullptr);

    tapTile(picker, 0);
    ASSERT_TRUE(waitForPicks(1));
    tapTile(picker, 1);
    ASSERT_TRUE(waitForPicks(2));
    EXPECT_EQ(delegate.picks[0].mediaType, ImagePickerController::MediaTypeImage);
    EXPECT_EQ(delegate.picks[0].originalImage.image().size(), QSize(400, 300));
    // Without editing a pick has no edited image, and the picker stays presented after each pick
    // instead of closing.
    EXPECT_TRUE(delegate.picks[0].editedImage.isNull());
    EXPECT_EQ(fixture.library.assetForURL(delegate.picks[1].referenceURL)->fileName, "B.PNG");
    EXPECT_EQ(root->presentedViewController(), picker);
}

// A picker opened the way the screens open it shows the person's Pictures folder: its own
// pictures first, under the folder's name, then each sub-folder that holds pictures; a tap
// picks the file from there.
TEST_F(ImagePickerTest, APickerShowsThePicturesFolderAndPicksFromIt)
{
    const QString pictures = testsupport::makeTempDir() + "/Pictures";
    writePicture(pictures + "/桌面.png", QSize(64, 48), Qt::red);
    writePicture(pictures + "/假期/海边.jpg", QSize(80, 60), Qt::green);
    writeFile(pictures + "/文档/notes.txt", QByteArray("no pictures here"));
    PicturesFolder person(pictures);

    // No setLibrary here, so the picker uses the library resolved from the Pictures folder set
    // above.
    auto *picker = new ImagePickerController();
    picker->setDelegate(&delegate);
    root->presentViewController(picker, false);
    advance(0.5);
    auto *albums = qobject_cast<ui::TableView *>(picker->topViewController()->view());
    ASSERT_NE(albums, nullptr);
    ASSERT_EQ(albums->numberOfRows(0), 2);
    EXPECT_EQ(albums->cellForRowAtIndexPath(ui::IndexPath(0, 0))->textLabel()->text(), QStringLiteral("Pictures"));
    ui::TableViewCell *holiday = albums->cellForRowAtIndexPath(ui::IndexPath(0, 1));
    ASSERT_NE(holiday, nullptr);
    EXPECT_EQ(holiday->textLabel()->text(), QStringLiteral("假期"));
    ui::test::tap(holiday);
    advance(0.5);
    // Tile 0 of the sub-folder album is its only picture, the 80 x 60 one.
    tapTile(picker, 0);
    ASSERT_TRUE(waitForPicks(1));
    EXPECT_EQ(delegate.picks[0].originalImage.image().size(), QSize(80, 60));
    const std::optional<PhotoAsset> picked = picker->library().assetForURL(delegate.picks[0].referenceURL);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->filePath, pictures + "/假期/海边.jpg");
}

TEST_F(ImagePickerTest, AMovieComesWithItsFile)
{
    auto *picker = new ImagePickerController();
    picker->setLibrary(fixture.library);
    // With movies asked for as well, the album's tiles are A.JPG, B.PNG and C.mp4 in file order,
    // so tile 2 is the movie.
    picker->setMediaTypes({ ImagePickerController::MediaTypeImage, ImagePickerController::MediaTypeMovie });
    picker->setDelegate(&delegate);
    root->presentViewController(picker, false);
    advance(0.5);
    auto *albums = qobject_cast<ui::TableView *>(picker->topViewController()->view());
    ui::test::tap(albums->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    advance(0.5);
    tapTile(picker, 2);
    ASSERT_TRUE(waitForPicks(1));
    // A movie pick comes with its file as a local URL and no image.
    EXPECT_EQ(delegate.picks[0].mediaType, "public.movie");
    EXPECT_EQ(delegate.picks[0].referenceURL.toLocalFile(), fixture.root + "/旅行/C.mp4");
    EXPECT_TRUE(delegate.picks[0].originalImage.isNull());
}

TEST_F(ImagePickerTest, TheCamerasUnmovedEditIsItsCentredSquare)
{
    ImagePickerController *picker = present(ImagePickerSourceType::Camera, true);
    // The camera screen's shutter button is found by its title, and the editor is up after the
    // half second.
    ui::test::tap(findButton(picker->view(), "拍照"));
    advance(0.5);
    ui::Button *use = findButton(picker->topViewController()->view(), "使用照片");
    ASSERT_NE(use, nullptr);
    ui::test::tap(use);
    ASSERT_EQ(delegate.picks.size(), 1);
    const ImagePickerMediaInfo &pick = delegate.picks[0];
    // The shot is 3000 x 2000. An unmoved square crop takes the shorter side, 2000, and centres
    // it: x = (3000 - 2000) / 2 = 500. A camera shot has no library file, so referenceURL is
    // empty.
    EXPECT_EQ(pick.cropRect, QRect(500, 0, 2000, 2000));
    EXPECT_EQ(pick.editedImage.image().size(), QSize(2000, 2000));
    EXPECT_EQ(pick.originalImage.image().size(), QSize(3000, 2000));
    EXPECT_TRUE(pick.referenceURL.isEmpty());
}

TEST_F(ImagePickerTest, AMovedCropIsStillASquareAndComesWithTheOriginal)
{
    ImagePickerController *picker = present(ImagePickerSourceType::Camera, true);
    ui::test::tap(findButton(picker->view(), "拍照"));
    advance(0.5);
    ui::View *editor = picker->topViewController()->view();
    // Dragging the picture 50 points to the left moves the crop toward the right of the shot, so x
    // grows past 500 while the crop stays square.
    ui::test::drag(editor, QPointF(200, 330), QPointF(150, 330));
    ui::test::tap(findButton(editor, "使用照片"));
    ASSERT_EQ(delegate.picks.size(), 1);
    const ImagePickerMediaInfo &pick = delegate.picks[0];
    EXPECT_GT(pick.cropRect.x(), 500);
    EXPECT_EQ(pick.cropRect.width(), pick.cropRect.height());
    EXPECT_EQ(pick.editedImage.image().size(), pick.cropRect.size());
    EXPECT_EQ(pick.originalImage.image().size(), QSize(3000, 2000));
}

TEST_F(ImagePickerTest, CancelGoesToTheDelegateOrDismissesThePicker)
{
    ImagePickerController *picker = present(ImagePickerSourceType::SavedPhotosAlbum);
    // The saved-photos source opens straight on that album, without the album list.
    EXPECT_EQ(delegate.shown, QStringList { PhotoLibrary::SavedPhotosAlbumName });
    ui::View *cancel = findText(picker->view(), QStringLiteral("取消"));
    ASSERT_NE(cancel, nullptr);
    ui::test::tap(cancel);
    EXPECT_EQ(delegate.cancels, 1);
    advance(0.5);
    // With the delegate answering true, the picker stays presented even after the half second.
    EXPECT_EQ(root->presentedViewController(), picker);

    // Answering false leaves the cancel to the picker, which then dismisses itself.
    delegate.answerCancel = false;
    ui::test::tap(findText(picker->view(), QStringLiteral("取消")));
    advance(0.5);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}
