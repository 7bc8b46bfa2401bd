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
    drop(false);
}

void PagedLoader::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    if (onStateChanged)
        onStateChanged(state);
}

bool PagedLoader::hasContent() const
{
    return showsContent ? showsContent() : m_itemCount > 0;
}

void PagedLoader::end(Page page, Outcome outcome)
{
    if (onEnded)
        onEnded(page, outcome);
}

void PagedLoader::cancel()
{
    drop(false);
}

void PagedLoader::drop(bool report)
{
    const bool first = m_firstPage.isActive();
    const bool next = m_nextPage.isActive();
    m_firstPage.cancel();
    m_nextPage.cancel();
    if (!report)
        return;
    if (first)
        end(Page::First, Outcome::Cancelled);
    if (next)
        end(Page::Next, Outcome::Cancelled);
}

void PagedLoader::load(bool evenWhenFresh)
{
    drop(true);
    const QString address = m_address ? m_address(0) : QString();
    if (address.isEmpty()) {
        failFirstPage();
        end(Page::First, Outcome::NoAddress);
        return;
    }
    const QJsonValue stored = DataManage::shareDataManage().getData(DataManage::kReplyCacheTable, address);
    if (platform::json::hasValue(stored)) {
        if (const std::optional<int> items = m_apply(stored, Source::Cache)) {
            m_itemCount = *items;
            m_hasMore = true;
            if (onPageApplied)
                onPageApplied(Source::Cache, *items);
        }
    }
    if (!hasContent()) {
        if (platform::Reachability::shared().status() == platform::Reachability::Status::NotReachable) {
            setState(State::Offline);
            end(Page::First, Outcome::Offline);
            return;
        }
        setState(State::Loading);
    } else {
        setState(State::Content);
        if (!evenWhenFresh && !DataManage::shareDataManage().canRefreshWithNetworkApi(address)) {
            end(Page::First, Outcome::Fresh);
            return;
        }
    }
    requestFirstPage(address);
}

void PagedLoader::refresh()
{
    drop(true);
    const QString address = m_address ? m_address(0) : QString();
    if (address.isEmpty()) {
        failFirstPage();
        end(Page::First, Outcome::NoAddress);
        return;
    }
    setState(hasContent() ? State::Content : State::Loading);
    requestFirstPage(address);
}

void PagedLoader::requestFirstPage(const QString &address)
{
    std::weak_ptr<bool> alive = m_alive;
    m_firstPage = KWRequest::sharedRequestInstance().request(
        address, QStringLiteral("GET"), QJsonObject(), ReplyRule::CodeOptional,
        [this, alive, address](const ReplyEnvelope &reply, const HttpError &error) {
            if (!alive.lock())
                return;
            if (!error.isError()) {
                onFirstPage(address, reply);
                return;
            }
            m_firstPage.release();
            if (onTransportError)
                onTransportError(error);
            failFirstPage();
            end(Page::First, Outcome::TransportError);
        });
}

void PagedLoader::failFirstPage()
{
    setState(hasContent() ? State::Content : State::Failed);
}

void PagedLoader::onFirstPage(const QString &address, const ReplyEnvelope &envelope)
{
    m_firstPage.release();
    if (envelope.kind == ReplyEnvelope::Kind::Absent) {
        failFirstPage();
        end(Page::First, Outcome::NoReply);
        return;
    }
    if (envelope.isServerError()) {
        if (onServerError)
            onServerError(envelope.msg);
        failFirstPage();
        end(Page::First, Outcome::ServerError);
        return;
    }
    const std::optional<int> items = envelope.isSuccess() ? m_apply(envelope.data, Source::Server) : std::nullopt;
    if (!items) {
        if (onMalformed)
            onMalformed(address);
        failFirstPage();
        end(Page::First, Outcome::NotAPage);
        return;
    }
    DataManage::shareDataManage().insertData(DataManage::kReplyCacheTable, address, envelope.data);
    m_itemCount = *items;
    m_hasMore = true;
    if (onPageApplied)
        onPageApplied(Source::Server, *items);
    setState(hasContent() ? State::Content : State::Empty);
    end(Page::First, Outcome::Applied);
}

bool PagedLoader::loadNext()
{
    if (m_firstPage.isActive() || m_nextPage.isActive() || !m_hasMore || !hasContent())
        return false;
    const QString address = m_address ? m_address(m_itemCount) : QString();
    if (address.isEmpty())
        return false;
    std::weak_ptr<bool> alive = m_alive;
    m_nextPage = KWRequest::sharedRequestInstance().request(
        address, QStringLiteral("GET"), QJsonObject(), ReplyRule::CodeOptional,
        [this, alive, address](const ReplyEnvelope &reply, const HttpError &error) {
            if (!alive.lock())
                return;
            if (!error.isError()) {
                onNextPage(address, reply);
                return;
            }
            m_nextPage.release();
            if (onTransportError)
                onTransportError(error);
            end(Page::Next, Outcome::TransportError);
        });
    return true;
}

void PagedLoader::onNextPage(const QString &address, const ReplyEnvelope &envelope)
{
    m_nextPage.release();
    if (envelope.kind == ReplyEnvelope::Kind::Absent) {
        end(Page::Next, Outcome::NoReply);
        return;
    }
    if (envelope.isServerError()) {
        if (onServerError)
            onServerError(envelope.msg);
        end(Page::Next, Outcome::ServerError);
        return;
    }
    const std::optional<int> items = envelope.isSuccess() ? m_apply(envelope.data, Source::NextPage) : std::nullopt;
    if (!items) {
        if (onMalformed)
            onMalformed(address);
        end(Page::Next, Outcome::NotAPage);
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
    end(Page::Next, Outcome::Applied);
}
