/*
 * Adapts a SinaWeiboRequest to the TencentGraphRequestDelegate interface. It owns one transfer at
 * a time and acts as that transfer's delegate. It passes on only the failure or the raw reply
 * bytes; the parsed JSON and the status callbacks are dropped.
 */
#include "share/TencentGraphRequest.h"

#include "share/SinaWeibo.h"

TencentGraphRequest::TencentGraphRequest(const QUrl &url, const QString &httpMethod, const QVariantMap &params,
                                         TencentGraphRequestDelegate *delegate)
    : m_url(url)
    , m_httpMethod(httpMethod.toUpper())
    , m_params(params)
    , m_delegate(delegate)
{
}

// An active transfer is cancelled before the unique_ptr destroys it.
TencentGraphRequest::~TencentGraphRequest()
{
    disconnect();
}

bool TencentGraphRequest::isRunning() const
{
    return m_transfer && m_transfer->isRunning();
}

// A reconnect first stops the previous transfer, then replaces it with a fresh one built from the
// same URL, method and parameters.
void TencentGraphRequest::connect()
{
    disconnect();
    m_transfer = std::make_unique<SinaWeiboRequest>(m_url, m_httpMethod, m_params, static_cast<SinaWeiboRequestDelegate *>(this));
    m_transfer->connect();
}

// The delegate is cleared before cancelling, so nothing reaches it even if the transfer reports
// later.
void TencentGraphRequest::cancel()
{
    m_delegate.reset();
    if (m_transfer)
        m_transfer->cancel();
}

void TencentGraphRequest::disconnect()
{
    if (m_transfer)
        m_transfer->disconnect();
}

void TencentGraphRequest::requestDidFailWithError(SinaWeiboRequest *request, const HttpError &error)
{
    Q_UNUSED(request);
    if (auto *delegate = m_delegate.get())
        delegate->requestDidFailWithError(*this, error);
}

void TencentGraphRequest::requestDidFinishLoadingWithResult(SinaWeiboRequest &request, const QJsonValue &result,
                                                            const QByteArray &raw)
{
    Q_UNUSED(request);
    Q_UNUSED(result);
    if (auto *delegate = m_delegate.get())
        delegate->requestDidLoad(*this, raw);
}
