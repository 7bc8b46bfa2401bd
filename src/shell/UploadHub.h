#pragma once

#include "shell/WXExplosiveModel.h"

#include "core/net/ReplyEnvelope.h"
#include "core/net/RequestHandle.h"

#include "platform/runtime/Scheduler.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <map>

class AppDelegate;

namespace ui {
class ActivityIndicator;
class Label;
class ProgressView;
class View;
} // namespace ui

// The background upload of new community posts for the application hub (AppDelegate forwards
// its upload operations here): each form goes out at once as one multipart POST to the
// community's "/create"; a 20-point strip over the status bar shows "提交中..." and the bytes sent
// by all running uploads; each result is shown in the strip and as the window notice, a success
// posts "postTieSuccess", and a form that did not get through stays as its module's unsent post
// (UnsentPostStore). The strip stays while any upload runs and goes 2.0 s after the last result.
// The screen does not lock while an upload runs.
class UploadHub : public QObject {
    Q_OBJECT
public:
    static inline const QString kPostTieSuccessNotification = QStringLiteral("postTieSuccess");
    static inline const QString kUploadingText = QStringLiteral("提交中...");
    static inline const QString kSuccessText = QStringLiteral("发帖成功");
    static inline const QString kFailureText = QStringLiteral("发帖失败");
    // The window overlay that carries the strip, above every screen.
    static inline const QString kOverlayName = QStringLiteral("statusbar");
    static constexpr double kStripHeight = 20;
    static constexpr double kResultSeconds = 2.0;

    explicit UploadHub(AppDelegate &app);
    ~UploadHub() override;

    void configureProgressView();
    void showProgressView();
    // Shows `text` in the strip and hides it 2.0 s later (unless an upload still runs), or hides
    // it at once when the text is empty.
    void hideProgressView(const QString &text);
    // Hides the strip now; a non-empty text also puts the bar back to 0 and the label to
    // "提交中...".
    void letUploadViewInvisible(const QString &text);
    void addNewUploadObject(const WXExplosiveModel &form);
    void uploadNewExplosive(const WXExplosiveModel &form);

    // The multipart fields and media of a form, as uploadNewExplosive sends them.
    static QJsonObject uploadParameters(const WXExplosiveModel &form);
    static QVariantMap uploadMedias(const WXExplosiveModel &form);

    // Uploads still waiting for their result.
    int unfinishedUploads() const;
    ui::View *viewUpload() const { return m_viewUpload.data(); }
    ui::ActivityIndicator *actiUpload() const { return m_actiUpload.data(); }
    ui::Label *lblUpload() const { return m_lblUpload.data(); }
    ui::ProgressView *pgsUpload() const { return m_pgsUpload.data(); }

private:
    struct Upload {
        WXExplosiveModel form;
        RequestHandle request;
        qint64 sent { 0 };
        qint64 total { 0 };
        bool finished { false };
    };

    void progressed(quint64 id, qint64 sent, qint64 total);
    void finished(quint64 id, const ReplyEnvelope &reply);
    void showResult(const QString &text);
    void updateBar();

    AppDelegate &m_app;
    QPointer<ui::View> m_viewUpload;
    QPointer<ui::ActivityIndicator> m_actiUpload;
    QPointer<ui::Label> m_lblUpload;
    QPointer<ui::ProgressView> m_pgsUpload;
    // The uploads of the strip's current run: those still running and those that ended since
    // the strip last went, so the bar counts the bytes of all of them.
    std::map<quint64, Upload> m_running;
    quint64 m_nextUpload { 1 };
    platform::ScheduledHandle m_pendingHide;
};
