#include "widgets/PagedLoader.h"

#include "core/net/KWRequest.h"
#include "core/net/ReplyEnvelope.h"
#include "core/store/DataManage.h"

#include "platform/Json.h"
#include "platform/Reachability.h"

#include <QtCore/QJsonObject>

PagedLoader::PagedLoader(Address address, Apply apply) : m_address(std::move(address)), m_apply(std::move(apply)) {}

PagedLoader::~PagedLoader()
{
    *m_alive = false;
    cancel();
}

void PagedLoader::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    if (onStateChanged)
        onStateChanged(state);
}

void PagedLoader::cancel()
{
    m_firstPage.cancel();
    m_nextPage.cancel();
}

void PagedLoader::load(bool evenWhenFresh)
{
    cancel();
    const QString address = m_address ? m_address(0) : QString();
    if (address.isEmpty()) {
        failFirstPage();
        return;
    }
    const QJsonValue stored = DataManage::shareDataManage().getData(DataManage::kReplyCacheTable, address);
    if (platform::json::hasValue(stored)) {
        if (const std::optional<int> items = m_apply(stored, Source::Cache)) {
            m_itemCount = *items;
            m_hasMore = true;
            if (onPageApplied)
                onPageApplied(Source::Cache, *items);
            if (*items > 0)
                setState(State::Content);
        }
    }
    if (m_state != State::Content) {
        if (platform::Reachability::shared().status() == platform::Reachability::Status::NotReachable) {
            setState(State::Offline);
            return;
        }
        setState(State::Loading);
    } else if (!evenWhenFresh && !DataManage::shareDataManage().canRefreshWithNetworkApi(address)) {
        return;
    }
    requestFirstPage(address);
}

void PagedLoader::refresh()
{
    cancel();
    const QString address = m_address ? m_address(0) : QString();
    if (address.isEmpty()) {
        failFirstPage();
        return;
    }
    if (m_state != State::Content)
        setState(State::Loading);
    requestFirstPage(address);
}

void PagedLoader::requestFirstPage(const QString &address)
{
    std::weak_ptr<bool> alive = m_alive;
    m_firstPage = KWRequest::sharedRequestInstance().request(
        address, QStringLiteral("GET"), QJsonObject(),
        [this, alive, address](const KWOperation &, const QJsonValue &reply) {
            if (alive.lock())
                onFirstPage(address, reply);
        },
        [this, alive](const KWOperation &, const HttpError &error) {
            if (!alive.lock())
                return;
            m_firstPage.release();
            if (onTransportError)
                onTransportError(error);
            failFirstPage();
        });
}

void PagedLoader::failFirstPage()
{
    if (m_state != State::Content)
        setState(State::Failed);
}

void PagedLoader::onFirstPage(const QString &address, const QJsonValue &reply)
{
    m_firstPage.release();
    const ReplyEnvelope envelope = ReplyEnvelope::read(reply);
    if (envelope.isServerError()) {
        if (onServerError)
            onServerError(envelope.msg);
        failFirstPage();
        return;
    }
    const std::optional<int> items = envelope.isSuccess() ? m_apply(envelope.data, Source::Server) : std::nullopt;
    if (!items) {
        if (onMalformed)
            onMalformed(address);
        failFirstPage();
        return;
    }
    DataManage::shareDataManage().insertData(DataManage::kReplyCacheTable, address, envelope.data);
    m_itemCount = *items;
    m_hasMore = true;
    if (onPageApplied)
        onPageApplied(Source::Server, *items);
    setState(*items > 0 ? State::Content : State::Empty);
}

void PagedLoader::loadNext()
{
    if (m_firstPage.isActive() || m_nextPage.isActive() || !m_hasMore || m_state != State::Content)
        return;
    const QString address = m_address ? m_address(m_itemCount) : QString();
    if (address.isEmpty())
        return;
    std::weak_ptr<bool> alive = m_alive;
    m_nextPage = KWRequest::sharedRequestInstance().request(
        address, QStringLiteral("GET"), QJsonObject(),
        [this, alive, address](const KWOperation &, const QJsonValue &reply) {
            if (alive.lock())
                onNextPage(address, reply);
        },
        [this, alive](const KWOperation &, const HttpError &error) {
            if (!alive.lock())
                return;
            m_nextPage.release();
            if (onTransportError)
                onTransportError(error);
        });
}

void PagedLoader::onNextPage(const QString &address, const QJsonValue &reply)
{
    m_nextPage.release();
    const ReplyEnvelope envelope = ReplyEnvelope::read(reply);
    if (envelope.isServerError()) {
        if (onServerError)
            onServerError(envelope.msg);
        return;
    }
    const std::optional<int> items = envelope.isSuccess() ? m_apply(envelope.data, Source::NextPage) : std::nullopt;
    if (!items) {
        if (onMalformed)
            onMalformed(address);
        return;
    }
    m_itemCount += *items;
    if (onPageApplied)
        onPageApplied(Source::NextPage, *items);
    if (*items == 0) {
        m_hasMore = false;
        if (onNoMore)
            onNoMore();
    }
}
