#pragma once

#include "core/net/HttpTransfer.h"
#include "platform/runtime/WeakSlot.h"

#include <QtCore/QJsonValue>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariantMap>

#include <optional>

class SinaWeibo;
class SinaWeiboRequest;

// What a Sina Weibo request tells its delegate. Every operation is optional.
class SinaWeiboRequestDelegate : public platform::WeakAnchor {
public:
    virtual ~SinaWeiboRequestDelegate() = default;
    virtual void requestDidReceiveResponse(SinaWeiboRequest &request, int statusCode)
    {
        Q_UNUSED(request);
        Q_UNUSED(statusCode);
    }
    virtual void requestDidReceiveRawData(SinaWeiboRequest &request, const QByteArray &data)
    {
        Q_UNUSED(request);
        Q_UNUSED(data);
    }
    // `request` is null for a request that was never made (no valid authorisation).
    virtual void requestDidFailWithError(SinaWeiboRequest *request, const HttpError &error)
    {
        Q_UNUSED(request);
        Q_UNUSED(error);
    }
    // The reply as JSON when it parses, else Undefined and the raw bytes in `raw`. Error replies of
    // the platform (an "error_code" in a JSON body) come this way too.
    virtual void requestDidFinishLoadingWithResult(SinaWeiboRequest &request, const QJsonValue &result,
                                                   const QByteArray &raw)
    {
        Q_UNUSED(request);
        Q_UNUSED(result);
        Q_UNUSED(raw);
    }
};

// One exchange with a Sina Weibo address over the application's HTTP client. GET sends the
// parameters in the query; POST as a form, or as a multipart body when a value is bytes or a
// picture (a QByteArray or a QImage). Each exchange ends in exactly one of the failed or the
// finished callback, on the main thread, then tells its client (requestDidFinish).
class SinaWeiboRequest : public QObject {
    Q_OBJECT
public:
    SinaWeiboRequest(const QUrl &url, const QString &httpMethod, const QVariantMap &params,
                     SinaWeiboRequestDelegate *delegate);
    ~SinaWeiboRequest() override;

    QUrl url() const { return m_url; }
    QString httpMethod() const { return m_httpMethod; }
    QVariantMap params() const { return m_params; }
    SinaWeiboRequestDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(SinaWeiboRequestDelegate *delegate) { m_delegate = delegate; }
    SinaWeibo *sinaweibo() const { return m_sinaweibo.data(); }
    void setSinaweibo(SinaWeibo *client);
    bool isRunning() const { return m_running; }

    void connect();
    // Stops the exchange; no callback follows.
    void disconnect();
    // Aborts the transfer and tells nobody anything more: neither its delegate nor its client
    // hears the rest of a reply being delivered.
    void cancel();

    // The URL with the parameters written for a GET: key=value pairs joined by "&" after "?" (or
    // "&" when the URL has a query already), each side escaped once; byte and picture values are
    // left out.
    static QString serializeURL(const QString &baseURL, const QVariantMap &params,
                                const QString &httpMethod = QStringLiteral("GET"));
    // The value of a parameter in a URL text (see SinaWeiboClient::urlParameter).
    static std::optional<QString> getParamValueFromUrl(const QString &url, const QString &name);

private:
    void finish(const HttpResponse &response, const HttpError &error);

    QUrl m_url;
    QString m_httpMethod;
    QVariantMap m_params;
    platform::WeakSlot<SinaWeiboRequestDelegate> m_delegate;
    QPointer<SinaWeibo> m_sinaweibo;
    RequestHandle m_handle;
    bool m_running { false };
};
