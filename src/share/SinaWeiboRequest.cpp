/*
 * Builds and runs one HTTP exchange from a URL, a method and a parameter map, then reports the
 * reply to a delegate and to an owning client. connect picks the encoding. GET puts the non-binary
 * parameters in the query through serializeURL. Other methods send a url-encoded form, or a
 * multipart form when any value is a QByteArray or QImage. The transfer's completion calls finish,
 * which forwards either the failure or the status, bytes and parsed JSON in that order, and then
 * notifies the client. cancel drops the delegate and the client before disconnecting, so a later
 * finish would reach neither.
 */
#include "share/SinaWeiboRequest.h"

#include "share/SinaWeibo.h"

#include "core/net/HeldRequest.h"
#include "core/net/UrlCoding.h"
#include "platform/runtime/Log.h"

#include <QtCore/QBuffer>
#include <QtCore/QJsonDocument>
#include <QtGui/QImage>
#include <QtNetwork/QHttpMultiPart>

namespace {

// Bytes and images are the values that force a multipart body, and the values pairs leaves out of
// a query or form.
bool isBinary(const QVariant &value)
{
    return value.typeId() == QMetaType::QByteArray || value.typeId() == QMetaType::QImage;
}

// Joins the non-binary parameters as key=value separated by '&', escaping each side. The order is
// the map's key order, so {b:2, a:1} gives "a=1&b=2". An empty map, or one with only binary
// values, gives an empty array.
QByteArray pairs(const QVariantMap &params)
{
    QByteArray out;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        if (isBinary(it.value()))
            continue;
        if (!out.isEmpty())
            out += '&';
        out += UrlCoding::encodeComponent(it.key()) + '=' + UrlCoding::encodeComponent(it.value().toString());
    }
    return out;
}

// A QByteArray is sent unchanged under the image/jpeg type set in connect. A QImage is encoded as
// JPEG at quality 90 into an in-memory buffer.
QByteArray jpegOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    value.value<QImage>().save(&buffer, "JPEG", 90);
    return bytes;
}

} // namespace

// The method is upper-cased once here, so the "GET" test in connect also matches "get".
SinaWeiboRequest::SinaWeiboRequest(const QUrl &url, const QString &httpMethod, const QVariantMap &params,
                                   SinaWeiboRequestDelegate *delegate)
    : m_url(url)
    , m_httpMethod(httpMethod.toUpper())
    , m_params(params)
    , m_delegate(delegate)
{
}

SinaWeiboRequest::~SinaWeiboRequest() = default;

void SinaWeiboRequest::setSinaweibo(SinaWeibo *client)
{
    m_sinaweibo = client;
}

QString SinaWeiboRequest::serializeURL(const QString &baseURL, const QVariantMap &params, const QString &httpMethod)
{
    Q_UNUSED(httpMethod);
    const QByteArray query = pairs(params);
    if (query.isEmpty())
        return baseURL;
    const QChar separator = QUrl(baseURL).hasQuery() ? QLatin1Char('&') : QLatin1Char('?');
    return baseURL + separator + QString::fromLatin1(query);
}

std::optional<QString> SinaWeiboRequest::getParamValueFromUrl(const QString &url, const QString &name)
{
    return SinaWeiboClient::urlParameter(url, name);
}

void SinaWeiboRequest::connect()
{
    HttpCall call;
    call.method = m_httpMethod.toLatin1();
    if (m_httpMethod == QLatin1String("GET")) {
        call.url = UrlCoding::urlFromText(serializeURL(m_url.toString(QUrl::FullyEncoded), m_params));
    } else {
        call.url = m_url;
        bool multipart = false;
        // Any single binary value switches the whole body to multipart.
        for (const QVariant &value : m_params)
            multipart = multipart || isBinary(value);
        if (multipart) {
            auto *parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            for (auto it = m_params.cbegin(); it != m_params.cend(); ++it) {
                QHttpPart part;
                if (isBinary(it.value())) {
                    // Each binary parameter becomes a file part named "file"; every other
                    // parameter becomes a plain field holding its UTF-8 text.
                    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                                   QStringLiteral("form-data; name=\"%1\"; filename=\"file\"").arg(it.key()));
                    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/jpeg"));
                    part.setBody(jpegOf(it.value()));
                } else {
                    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                                   QStringLiteral("form-data; name=\"%1\"").arg(it.key()));
                    part.setBody(it.value().toString().toUtf8());
                }
                parts->append(part);
            }
            call.multipart = parts;
        } else {
            call.body = pairs(m_params);
            call.contentType = "application/x-www-form-urlencoded";
        }
    }
    // m_running is raised before the transfer starts and is lowered by finish or by disconnect.
    // m_handle is kept so that disconnect can cancel the transfer.
    m_running = true;
    m_handle = startHeldTransfer(std::move(call), [this](const HttpResponse &response, const HttpError &error) {
        finish(response, error);
    });
}

// Keeps the delegate and the client. Only cancel clears those.
void SinaWeiboRequest::disconnect()
{
    m_running = false;
    m_handle.cancel();
}

void SinaWeiboRequest::cancel()
{
    m_delegate.reset();
    setSinaweibo(nullptr);
    disconnect();
}

// A delegate callback may destroy this request, so the QPointer self is checked before each later
// step. On success the delegate hears the status, then the raw bytes, then the result. The result
// is the parsed object or array, or an undefined QJsonValue when the body is not valid JSON. The
// client's requestDidFinish comes last on both paths, if the request still exists and still has a
// client.
void SinaWeiboRequest::finish(const HttpResponse &response, const HttpError &error)
{
    m_running = false;
    QPointer<SinaWeiboRequest> self(this);
    if (error.isError()) {
        if (auto *delegate = m_delegate.get())
            delegate->requestDidFailWithError(this, error);
    } else {
        if (auto *delegate = m_delegate.get())
            delegate->requestDidReceiveResponse(*this, response.statusCode);
        if (self) {
            if (auto *delegate = m_delegate.get())
                delegate->requestDidReceiveRawData(*this, response.body);
        }
        if (self) {
            QJsonParseError parseError;
            const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
            QJsonValue result;
            if (parseError.error == QJsonParseError::NoError) {
                result = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
            }
            if (auto *delegate = m_delegate.get())
                delegate->requestDidFinishLoadingWithResult(*this, result, response.body);
        }
    }
    if (self && m_sinaweibo)
        m_sinaweibo->requestDidFinish(*this);
}
