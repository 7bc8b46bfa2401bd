#pragma once

#include "core/crash/CKCrashReporter.h"
#include "core/net/RequestHandle.h"

#include <QtCore/QString>
#include <QtCore/QVariantMap>

// The crash-log service as ConfigureFiles/crashlog.json gives it ("crashLog": {"saveUrl",
// "appId", "appKey"}); empty texts when the file or a key is missing.
struct CrashLogSettings {
    QString saveUrl;
    QString appId;
    QString appKey;

    static CrashLogSettings fromConfiguration();
};

// The application's crash reporter: keeps the record as tmp/TMPCrash.plist with the device
// model added, and sends a record left by the previous run to the crash-log service once.
class CustomCrashReporter : public CKCrashReporter {
public:
    // The shared reporter, created as a CustomCrashReporter when this is the first call.
    static CKCrashReporter &sharedReporter();

    QString className() const override { return QStringLiteral("CustomCrashReporter"); }
    QString crashPath() const override;
    bool saveCrash(QVariantMap record) override;

    // When a record is saved: posts it to `serviceUrl` as a form (app_id, app_key, client_type,
    // log_title, log, device, system, bundle_id, version_code, version_name, screen, extras;
    // every value percent-encoded) and deletes it at once, without waiting for the reply, so
    // every record is offered exactly once. Returns true when a record was sent.
    bool registerReporter(const QString &serviceUrl, const QString &appId, const QString &appKey,
                          const QString &versionCode, const QString &versionName,
                          const QVariantMap &extras);

    // The launch step: the shared reporter catches from now on, then the record of the previous
    // run goes to the configured service with version code "1", version name "1.0.0" and the
    // extras {app_name, app_id} (the app info's name and guid).
    static void startReporting();

    // The form body registerReporter() sends for a record.
    static QByteArray formBody(const QVariantMap &record, const QString &appId, const QString &appKey,
                               const QString &versionCode, const QString &versionName,
                               const QVariantMap &extras);
    // The list's text form: "(\n    \"frame\",\n    ...\n)".
    static QString listDescription(const QVariantList &list);
    // Pretty-printed JSON, or "{}" when a value cannot be written as JSON.
    static QString extrasText(const QVariantMap &extras);

protected:
    CustomCrashReporter() = default;

private:
    // The report in flight, held by the reporter (which lives as long as the process).
    RequestHandle m_reportRequest;
};
