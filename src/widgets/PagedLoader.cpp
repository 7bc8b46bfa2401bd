/*
 * Loads a paged list's first and next pages without any views. load applies a stored first page
 * from DataManage's reply cache, then ends as Offline or Fresh or asks KWRequest; refresh goes
 * straight to the server; loadNext asks from the item count shown. Each reply passes through
 * onFirstPage or onNextPage, which hand the envelope's data to Apply, keep the item count and
 * hasMore, and set the state. First and next pages are tracked by separate handles, and every
 * ending, including drops reported as Cancelled, reaches onEnded through end.
 */
#include "widgets/PagedLoader.h"

#include "core/net/KWRequest.h"
#include "core/net/ReplyEnvelope.h"
#include "core/store/DataManage.h"

#include "platform/device/Reachability.h"
#include "platform/storage/Json.h"

#include <QtCore/QJsonObject>

// A null Address leaves the request's address empty, which load and refresh end as NoAddress and
// loadNext refuses.
PagedLoader::PagedLoader(Address address, Apply apply)
    : PagedLoader(RequestFor([address = std::move(address)](int from) {
                      Request request;
                      if (address)
                          request.address = address(from);
                      return request;
                  }),
                  std::move(apply))
{
}

PagedLoader::PagedLoader(RequestFor request, Apply apply) : m_request(std::move(request)), m_apply(std::move(apply)) {}

PagedLoader::Request PagedLoader::requestFor(int from) const
{
    // Without a RequestFor, the default Request has an empty address.
    Request request = m_request ? m_request(from) : Request();
    // Only a GET is known by its address; a page asked by another method is not kept unless it
    // names its key (its form, a member's token say, is no part of the address).
    if (request.cacheKey.isEmpty() && request.method.compare(QLatin1String("GET"), Qt::CaseInsensitive) == 0)
        request.cacheKey = request.address;
    // A GET of "list?from=0" with no key is kept under "list?from=0". A POST with no key keeps an
    // empty key, so it is neither read from nor written to the cache.
    return request;
}

QString PagedLoader::cacheKey() const
{
    return requestFor(0).cacheKey;
}

void PagedLoader::updateHasMore(int items, bool nextPage)
{
    // With pageSize 20, a page of 12 items ends the paging. Without pageSize, only an empty next
    // page does, and only while endsOnEmptyPage is set, so a first page then always leaves hasMore
    // true. onNoMore fires on every page that ends the paging.
    m_hasMore = pageSize ? items >= *pageSize : !(endsOnEmptyPage && nextPage && items == 0);
    if (!m_hasMore && onNoMore)
        onNoMore();
}

PagedLoader::~PagedLoader()
{
    // Ending the loader drops its requests without reporting them as Cancelled.
    drop(false);
}

void PagedLoader::setState(State state)
{
    // onStateChanged hears only real changes.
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
    // Activity is read before cancelling, since cancelling ends it; a first page's ending is
    // reported before a next page's.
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
    const Request request = requestFor(0);
    // A list shown again while its first page is on its way (a tab chosen back) waits for that
    // page: asking again would restart the wait on every choice.
    if (!evenWhenFresh && m_firstPage.isActive() && request.address == m_firstPageAsked.address
        && request.method == m_firstPageAsked.method && request.parameters == m_firstPageAsked.parameters)
        return;
    // Requests in flight are reported as Cancelled before this load reports its own ending.
    drop(true);
    if (request.address.isEmpty()) {
        failFirstPage();
        end(Page::First, Outcome::NoAddress);
        return;
    }
    const bool readsCache = cache == Cache::ReadAndWrite && !request.cacheKey.isEmpty();
    const QJsonValue stored =
        readsCache ? DataManage::shareDataManage().getData(DataManage::kReplyCacheTable, request.cacheKey) : QJsonValue();
    if (platform::json::hasValue(stored)) {
        // A stored page that Apply rejects leaves the count and hasMore as they were; an accepted
        // one sets hasMore back to true.
        if (const std::optional<int> items = m_apply(stored, Source::Cache)) {
            m_itemCount = *items;
            m_hasMore = true;
            if (onPageApplied)
                onPageApplied(Source::Cache, *items);
        }
    }
    // Offline is chosen only when the stored page, or showsContent, left nothing shown; with
    // something shown, the state is Content before the server replies.
    if (!hasContent()) {
        if (platform::Reachability::shared().status() == platform::Reachability::Status::NotReachable) {
            setState(State::Offline);
            end(Page::First, Outcome::Offline);
            return;
        }
        setState(State::Loading);
    } else {
        setState(State::Content);
        // Only a page read from the cache here can end as Fresh, and only when DataManage says it
        // cannot yet be refreshed.
        if (readsCache && !evenWhenFresh
            && !DataManage::shareDataManage().canRefreshWithNetworkApi(request.cacheKey, stored)) {
            end(Page::First, Outcome::Fresh);
            return;
        }
    }
    requestFirstPage(request);
}

void PagedLoader::refresh()
{
    // Unlike load, refresh never reads the cache and never keeps a matching first page that is
    // already on its way.
    drop(true);
    const Request request = requestFor(0);
    if (request.address.isEmpty()) {
        failFirstPage();
        end(Page::First, Outcome::NoAddress);
        return;
    }
    setState(hasContent() ? State::Content : State::Loading);
    requestFirstPage(request);
}

RequestHandle PagedLoader::send(const Request &request, bool first)
{
    // The callback carries a copy of the request and whether it was a first page, so each reply is
    // routed to the request that asked it; a transport error sets a failed state only for a first
    // page.
    return KWRequest::sharedRequestInstance().request(
        request.address, request.method, request.parameters, rule,
        [this, request, first](const ReplyEnvelope &reply, const HttpError &error) {
            if (!error.isError()) {
                if (first)
                    onFirstPage(request, reply);
                else
                    onNextPage(request, reply);
                return;
            }
            if (onTransportError)
                onTransportError(error);
            if (first)
                failFirstPage();
            end(first ? Page::First : Page::Next, Outcome::TransportError);
        });
}

void PagedLoader::requestFirstPage(const Request &request)
{
    // This is recorded before sending, so load's same-request check compares against what is in
    // flight; that check ignores cacheKey.
    m_firstPageAsked = request;
    m_firstPage = send(request, true);
}

void PagedLoader::failFirstPage()
{
    // A cached page or showsContent keeps Content after a failed first page; otherwise the state
    // is Failed.
    setState(hasContent() ? State::Content : State::Failed);
}

void PagedLoader::onFirstPage(const Request &request, const ReplyEnvelope &envelope)
{
    // Checks run in order: no reply, then a server code, then Apply, which runs only on a
    // successful envelope; anything else ends as NotAPage.
    if (envelope.kind == ReplyEnvelope::Kind::Absent) {
        failFirstPage();
        end(Page::First, Outcome::NoReply);
        return;
    }
    if (envelope.isServerError()) {
        if (onServerError)
            onServerError(envelope.code, envelope.msg);
        failFirstPage();
        end(Page::First, Outcome::ServerError);
        return;
    }
    const std::optional<int> items = envelope.isSuccess() ? m_apply(envelope.data, Source::Server) : std::nullopt;
    if (!items) {
        if (onMalformed)
            onMalformed(request.address);
        failFirstPage();
        end(Page::First, Outcome::NotAPage);
        return;
    }
    // The server's page is stored under WriteOnly as well as under ReadAndWrite.
    if (cache != Cache::None && !request.cacheKey.isEmpty())
        DataManage::shareDataManage().insertData(DataManage::kReplyCacheTable, request.cacheKey, envelope.data);
    // The first page replaces the count rather than adding to it.
    m_itemCount = *items;
    if (onPageApplied)
        onPageApplied(Source::Server, *items);
    updateHasMore(*items, false);
    // The state is Empty only when the server page and showsContent leave nothing shown.
    setState(hasContent() ? State::Content : State::Empty);
    end(Page::First, Outcome::Applied);
}

bool PagedLoader::loadNext()
{
    if (m_firstPage.isActive() || m_nextPage.isActive() || !m_hasMore || !hasContent())
        return false;
    // The next page starts at the count shown: with 40 items, requestFor(40).
    const Request request = requestFor(m_itemCount);
    if (request.address.isEmpty())
        return false;
    m_nextPage = send(request, false);
    return true;
}

void PagedLoader::onNextPage(const Request &request, const ReplyEnvelope &envelope)
{
    // A failed next page sets no state and keeps the count, so the items shown stay, and loadNext
    // can ask again while hasMore holds.
    if (envelope.kind == ReplyEnvelope::Kind::Absent) {
        end(Page::Next, Outcome::NoReply);
        return;
    }
    if (envelope.isServerError()) {
        if (onServerError)
            onServerError(envelope.code, envelope.msg);
        end(Page::Next, Outcome::ServerError);
        return;
    }
    const std::optional<int> items = envelope.isSuccess() ? m_apply(envelope.data, Source::NextPage) : std::nullopt;
    if (!items) {
        if (onMalformed)
            onMalformed(request.address);
        end(Page::Next, Outcome::NotAPage);
        return;
    }
    // With 40 items shown, a page of 20 brings the count to 60.
    m_itemCount += *items;
    if (onPageApplied)
        onPageApplied(Source::NextPage, *items);
    updateHasMore(*items, true);
    end(Page::Next, Outcome::Applied);
}
