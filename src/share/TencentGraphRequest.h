#pragma once

#include "share/SinaWeibo.h"
#include "share/SinaWeiboRequest.h"

#include "platform/runtime/WeakSlot.h"

#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtCore/QVariantMap>

#include <memory>

class TencentGraphRequest;

// What a QZone request tells its delegate: the reply's bytes, or the transfer's failure.
class TencentGraphRequestDelegate : public platform::WeakAnchor {
public:
    virtual ~TencentGraphRequestDelegate() = default;
    virtual void requestDidLoad(TencentGraphRequest &request, const QByteArray &data) = 0;
    virtual void requestDidFailWithError(TencentGraphRequest &request, const HttpError &error) = 0;
};

// One exchange with QZone's OAuth or Graph interface. GET sends the parameters in the query,
// POST as a form (multipart when a value is bytes or a picture); the query builder is the one
// of the Sina Weibo request layer. Each exchange ends in exactly one callback.
class TencentGraphRequest : public QObject, private SinaWeiboRequestDelegate {
    Q_OBJECT
public:
    TencentGraphRequest(const QUrl &url, const QString &httpMethod, const QVariantMap &params,
                        TencentGraphRequestDelegate *delegate);
    ~TencentGraphRequest() override;

    QUrl url() const { return m_url; }
    QString httpMethod() const { return m_httpMethod; }
    QVariantMap params() const { return m_params; }
    void setDelegate(TencentGraphRequestDelegate *delegate) { m_delegate = delegate; }
    bool isRunning() const;

    void connect();
    // Stops the exchange; no callback follows.
    void disconnect();
    // Aborts the transfer and tells its delegate nothing more.
    void cancel();

private:
    void requestDidFailWithError(SinaWeiboRequest *request, const HttpError &error) override;
    void requestDidFinishLoadingWithResult(SinaWeiboRequest &request, const QJsonValue &result,
                                           const QByteArray &raw) override;

    QUrl m_url;
    QString m_httpMethod;
    QVariantMap m_params;
    platform::WeakSlot<TencentGraphRequestDelegate> m_delegate;
    std::unique_ptr<SinaWeiboRequest> m_transfer;
};
