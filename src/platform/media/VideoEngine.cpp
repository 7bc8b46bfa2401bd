/*
 * Holds the notification names, a replaceable engine factory and the delayed posting that every
 * engine shares. create uses an installed factory when one is set and otherwise builds a
 * QtVideoEngine. Subclasses send each change through postLater, so observers hear of it on a later
 * scheduler turn.
 */
#include "platform/media/VideoEngine.h"

#include "platform/media/QtVideoEngine.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Scheduler.h"

namespace platform {

const QString VideoEngine::LoadStateDidChangeNotification = QStringLiteral("VideoEngineLoadStateDidChangeNotification");
const QString VideoEngine::PlaybackStateDidChangeNotification = QStringLiteral("VideoEnginePlaybackStateDidChangeNotification");
const QString VideoEngine::PlaybackDidFinishNotification = QStringLiteral("VideoEnginePlaybackDidFinishNotification");
const QString VideoEngine::PreparedToPlayDidChangeNotification = QStringLiteral("VideoEnginePreparedToPlayDidChangeNotification");
const QString VideoEngine::DurationAvailableNotification = QStringLiteral("VideoEngineDurationAvailableNotification");
const QString VideoEngine::FinishReasonKey = QStringLiteral("VideoEngineFinishReasonKey");
const QString VideoEngine::ErrorTextKey = QStringLiteral("VideoEngineErrorTextKey");

namespace {

VideoEngine::Factory &installedFactory()
{
    // It starts as an empty std::function, so create falls back to the Qt engine until setFactory
    // installs one.
    static VideoEngine::Factory s_factory;
    return s_factory;
}

} // namespace

std::unique_ptr<VideoEngine> VideoEngine::create(Output output)
{
    if (installedFactory())
        return installedFactory()(output);
    return std::make_unique<QtVideoEngine>(output);
}

void VideoEngine::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}

VideoEngine::~VideoEngine() = default;

bool VideoEngine::isPlayableScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void VideoEngine::postLater(const QString &name, const QVariantMap &userInfo)
{
    Scheduler::instance().post(
        guard(this, [this, name, userInfo] { NotificationCenter::defaultCenter().post(name, this, userInfo); }));
}

void VideoEngine::postFinish(FinishReason reason, const QString &errorText)
{
    QVariantMap info { { FinishReasonKey, int(reason) } };
    // Only error finishes carry ErrorTextKey; ended and user-exited finishes carry just the
    // reason.
    if (reason == FinishReasonPlaybackError)
        info.insert(ErrorTextKey, errorText);
    postLater(PlaybackDidFinishNotification, info);
}

} // namespace platform
