#pragma once

#include "share/TencentGraphRequest.h"

#include "platform/runtime/WeakSlot.h"

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <memory>

class TencentApiCall;

// The answer to one QZone API call: return code 0 on success, 1 on failure with its message.
struct TencentApiCallResponse {
    int retCode { 0 };
    int seq { 0 };
    QString errorMsg;
    QJsonObject jsonResponse;
    QByteArray message;
};

class TencentApiCallDelegate : public platform::WeakAnchor {
public:
    virtual ~TencentApiCallDelegate() = default;
    virtual void apiCallDidFinish(TencentApiCall &call, const TencentApiCallResponse &response) = 0;
};

// One QZone Graph API call ("share/add_share" and the like) under the configured base, with the
// app id, the token and the open id added to the caller's parameters. A reply that is not a
// non-empty JSON object, or one whose "ret" is not 0, is a failure.
class TencentApiCall : public QObject, private TencentGraphRequestDelegate {
    Q_OBJECT
public:
    TencentApiCall(const QString &baseUrl, const QString &path, const QString &httpMethod, TencentApiCallDelegate *delegate);
    ~TencentApiCall() override;

    QString path() const { return m_path; }
    int seq() const { return m_seq; }
    QString httpMethod() const { return m_httpMethod; }
    QVariantMap sentParams() const { return m_sentParams; }

    // Adds "format" "json", "oauth_consumer_key", "access_token" and "openid" to `params` and
    // sends them.
    void send(const QVariantMap &params, const QString &appId, const QString &accessToken, const QString &openId);

    static inline const QString kWrongReply = QStringLiteral("服务器返回内容不正确");

private:
    void requestDidLoad(TencentGraphRequest &request, const QByteArray &data) override;
    void requestDidFailWithError(TencentGraphRequest &request, const HttpError &error) override;

    QString m_baseUrl;
    QString m_path;
    QString m_httpMethod;
    int m_seq { 0 };
    QVariantMap m_sentParams;
    platform::WeakSlot<TencentApiCallDelegate> m_delegate;
    std::unique_ptr<TencentGraphRequest> m_request;
};
