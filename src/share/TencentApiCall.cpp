/*
 * Wraps one API call. send adds the fixed auth parameters, builds a TencentGraphRequest with this
 * object as its delegate, and starts it. The request's load or failure comes back here. It is
 * turned into one TencentApiCallResponse that carries this call's sequence number for the
 * delegate.
 */
#include "share/TencentApiCall.h"

#include "share/SinaWeibo.h"

#include <QtCore/QJsonDocument>

namespace {

// Counter shared by every call: the first call gets seq 1, the next 2, and so on.
int nextSequence()
{
    static int s_sequence = 0;
    return ++s_sequence;
}

} // namespace

TencentApiCall::TencentApiCall(const QString &baseUrl, const QString &path, const QString &httpMethod,
                               TencentApiCallDelegate *delegate)
    : m_baseUrl(baseUrl)
    , m_path(path)
    , m_httpMethod(httpMethod)
    , m_seq(nextSequence())
    , m_delegate(delegate)
{
}

TencentApiCall::~TencentApiCall() = default;

void TencentApiCall::send(const QVariantMap &params, const QString &appId, const QString &accessToken,
                          const QString &openId)
{
    // The fixed keys overwrite any caller values of the same name. A second send replaces, and so
    // destroys, the earlier request.
    m_sentParams = params;
    m_sentParams.insert(QStringLiteral("format"), QStringLiteral("json"));
    m_sentParams.insert(QStringLiteral("oauth_consumer_key"), appId);
    m_sentParams.insert(QStringLiteral("access_token"), accessToken);
    m_sentParams.insert(QStringLiteral("openid"), openId);
    m_request = std::make_unique<TencentGraphRequest>(QUrl(m_baseUrl + QLatin1Char('/') + m_path), m_httpMethod,
                                                      m_sentParams, static_cast<TencentGraphRequestDelegate *>(this));
    m_request->connect();
}

void TencentApiCall::requestDidLoad(TencentGraphRequest &request, const QByteArray &data)
{
    Q_UNUSED(request);
    TencentApiCallResponse response;
    response.seq = m_seq;
    response.message = data;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Unparsable text, a non-object and an empty object all fail with kWrongReply. The raw bytes
    // still reach the delegate in message.
    if (error.error != QJsonParseError::NoError || !document.isObject() || document.object().isEmpty()) {
        response.retCode = 1;
        response.errorMsg = kWrongReply;
    } else {
        response.jsonResponse = document.object();
        const QJsonValue ret = response.jsonResponse.value(QStringLiteral("ret"));
        // An absent "ret" counts as success. A present one fails unless it is the integer 0: the
        // string "0" gives toInt(-1) = -1 and fails.
        if (!ret.isUndefined() && ret.toInt(-1) != 0) {
            response.retCode = 1;
            response.errorMsg = response.jsonResponse.value(QStringLiteral("msg")).toString();
        }
    }
    if (auto *delegate = m_delegate.get())
        delegate->apiCallDidFinish(*this, response);
}

// A transfer failure gives retCode 1 with the error's description and an empty JSON object.
void TencentApiCall::requestDidFailWithError(TencentGraphRequest &request, const HttpError &error)
{
    Q_UNUSED(request);
    TencentApiCallResponse response;
    response.retCode = 1;
    response.seq = m_seq;
    response.errorMsg = error.description;
    if (auto *delegate = m_delegate.get())
        delegate->apiCallDidFinish(*this, response);
}
