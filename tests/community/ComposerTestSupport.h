#pragma once

#include "CommunityTestSupport.h"

#include "AppRegistration.h"

#include "community/compose/MHImagePickerMutilSelector.h"
#include "community/compose/PostHelp2ViewController.h"

#include "shell/AppDelegate.h"
#include "shell/KWNavigationController.h"
#include "shell/ScreenInterfaces.h"
#include "shell/UploadHub.h"

#include "core/session/MemberSession.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/device/AppInfo.h"
#include "platform/input/TestInput.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/ThreadHandoff.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"
#include "platform/vendor/ImagePickerController.h"
#include "platform/vendor/PhotoLibrary.h"

#include "support/screen/ScreenTest.h"

#include "SampleServer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QThreadPool>
#include <QtGui/QImage>

namespace communitytest {

inline const QString kCommunityModule = QStringLiteral("3");

// A picture of one colour, written into an album of the app home's photo library.
inline void writeLibraryPicture(const QString &album, const QString &name, const QSize &size, const QColor &colour)
{
    const QString folder = platform::Paths::home() + u'/' + platform::vendor::PhotoLibrary::FolderName + u'/' + album;
    QDir().mkpath(folder);
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(folder + u'/' + name, "PNG");
}

// The colour a picture mostly has (its centre pixel).
inline QColor centreColour(const QImage &image)
{
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

// The application as a signed-in member starts it (no guide, the splash over), with the
// community's screens, and the composer opened over it as the feeds open it.
class ComposerScreenTest : public screentest::ScreenTest {
public:
    void registerScreens() override { registerAllLibraries(); }

    void TearDown() override
    {
        ui::ImagePickerController::setSourceTypeAvailableForTesting(ui::ImagePickerSourceType::Camera, std::nullopt);
        ui::ImagePickerController::setSourceTypeAvailableForTesting(ui::ImagePickerSourceType::PhotoLibrary, std::nullopt);
        platform::waitForPool(*QThreadPool::globalInstance());
        ScreenTest::TearDown();
    }

    void signIn()
    {
        auto &defaults = platform::UserDefaults::standard();
        defaults.setValue(QStringLiteral("memberId"), QStringLiteral("1001"));
        defaults.setValue(QStringLiteral("userTokenKey"), kToken1001);
        platform::Log::addSecretValue(kToken1001);
        MemberSession::shared().setHasLogined(true);
    }

    AppDelegate &launchSeenApp()
    {
        platform::UserDefaults::standard().setValue(QStringLiteral("APP_VERSION"), platform::AppInfo::current().buildVersion());
        AppDelegate &delegate = launchApp();
        advance(AppDelegate::kSplashSeconds + AppDelegate::kSplashFinishSeconds + 0.1);
        m_postTieSuccess = platform::NotificationCenter::defaultCenter().addObserver(
            UploadHub::kPostTieSuccessNotification, [this](const platform::Notification &) { ++m_successes; });
        return delegate;
    }

    // The sample server's sections, as the section list sends them.
    QJsonArray sampleSections() const
    {
        QFile file(m_server->dataDir() + QStringLiteral("/community/sections.json"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QByteArray text = file.readAll();
        text.replace("{{base}}", m_server->baseUrl().toUtf8());
        return QJsonDocument::fromJson(text).array();
    }

    // Presents the composer as a feed does and lets it settle (the editor focused).
    PostHelp2ViewController *openComposer(const QString &sectionId = QString(), std::optional<QJsonArray> sections = std::nullopt)
    {
        ScreenRoute route(QStringLiteral("PostHelp2ViewController"));
        route.withModule(kCommunityModule).withParameters(PostComposeScreen { sections.value_or(sampleSections()), sectionId });
        KWNavigationController *carrier = PostHelp2ViewController::present(route, topScreen());
        if (!carrier)
            return nullptr;
        advance(0.6);
        m_composer = qobject_cast<PostHelp2ViewController *>(carrier->topViewController());
        return m_composer;
    }

    server::SampleServer &server() { return *m_server; }

    ui::RichTextView *editor() const { return m_composer ? m_composer->richTextView() : nullptr; }

    // Types at the caret as a person does.
    void type(const QString &text) { ASSERT_TRUE(editor()->insertText(text)); }

    QList<server::ServerRequest> createRequests() const { return m_server->requests(QStringLiteral("/seekhelp/create")); }

    bool tapSubmit() { return tap(m_composer->topBar().rightButton()); }

    // Waits until every upload has its result.
    bool waitForUploads()
    {
        AppDelegate *delegate = app();
        return delegate && waitFor([delegate] { return delegate->uploadHub().unfinishedUploads() == 0; });
    }

    // Drains the picker's decoding so that every tap made so far has reached its delegate.
    void drainPicks()
    {
        platform::waitForPool(*QThreadPool::globalInstance());
        advance(0);
    }

    ui::ImagePickerController *presentedPicker() const
    {
        ui::ViewController *carrier = m_composer ? m_composer->navigationController() : nullptr;
        return carrier ? qobject_cast<ui::ImagePickerController *>(carrier->presentedViewController()) : nullptr;
    }

    // Opens the album of that row in the presented album picker.
    bool openAlbum(int row)
    {
        ui::TableViewCell *cell = nullptr;
        waitFor([&] {
            ui::ImagePickerController *picker = presentedPicker();
            auto *albums = picker ? qobject_cast<ui::TableView *>(picker->topViewController()->view()) : nullptr;
            cell = albums && albums->numberOfRows(0) > row ? albums->cellForRowAtIndexPath(ui::IndexPath(0, row)) : nullptr;
            return cell != nullptr;
        });
        if (!cell || !tap(cell))
            return false;
        advance(0.5);
        return true;
    }

    // Taps a photo of the open album as a finger does: the album's grid takes the touch at the
    // photo's place.
    bool tapTile(int index)
    {
        ui::ImagePickerController *picker = presentedPicker();
        ui::View *grid = picker ? picker->topViewController()->view()->subviews().value(0) : nullptr;
        ui::View *tile = grid ? grid->viewWithTag(index + 1) : nullptr;
        return tile && tapInside(grid, tile);
    }

    // Touches `target`'s centre, which `taker` (or one of its subviews) must take.
    bool tapInside(ui::View *taker, ui::View *target)
    {
        ui::Window *shown = window();
        const QPointF point = target->convertRectTo(target->bounds(), nullptr).center();
        for (ui::View *hit = shown ? shown->hitTest(point) : nullptr; hit; hit = hit->superview()) {
            if (hit == taker) {
                ui::test::press(shown, point);
                ui::test::release(shown, point);
                return true;
            }
        }
        return false;
    }

    PostHelp2ViewController *m_composer { nullptr };
    platform::ObserverToken m_postTieSuccess;
    int m_successes { 0 };
};

} // namespace communitytest
