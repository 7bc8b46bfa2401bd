#pragma once

#include "core/net/HttpTransfer.h"
#include "core/net/ReplyEnvelope.h"
#include "core/net/RequestHandle.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

// The loading of a paged list, without views: the first page from the reply cache with its
// freshness, then from the server; refresh; next pages; and one load state that a screen shows
// with its table and its load-state view. Every reply goes to the request that asked for it:
// a refresh, a cancel or the loader's end drops what was in flight (its transfer is aborted).
//
//     PagedLoader loader(
//         [](int from) { return pageAddress(from); },                 // "" when none can be made
//         [this](const QJsonValue &data, PagedLoader::Source source) { // the envelope's data
//             return applyPage(data, source);                         // items added, or nullopt
//         });
//     loader.onStateChanged = [this](PagedLoader::State state) { showState(state); };
//     loader.load();
//
// A screen shows it through a PagedTable (PagedTable.h), which owns one and binds it to a table.
// A list whose pages are not plain GETs of an address, or whose first page is kept under
// another key, gives a Request per page; the options below cover the lists that keep their
// first page elsewhere, end on a short page, or read their reply by another rule.
class PagedLoader {
public:
    enum class State {
        Idle,    // nothing asked yet
        Loading, // a first page is on its way and nothing is shown
        Content, // items are shown
        Empty,   // the server's first page had no items
        Failed,  // the first page could not be had and nothing is shown
        Offline, // no network and nothing is shown
    };
    // Where an applied page came from; a Cache or Server page replaces the items, a NextPage
    // page is added after them.
    enum class Source { Cache, Server, NextPage };
    // Which request an ending belongs to.
    enum class Page { First, Next };
    // How a request, or a load that asked nothing, ended.
    enum class Outcome {
        Applied,        // a page was applied
        Fresh,          // the stored first page is fresh: nothing was asked
        NoAddress,      // no address could be made: nothing was asked
        Offline,        // no network and nothing shown: nothing was asked
        NoReply,        // the reply was empty (no body, or a JSON null)
        NotAPage,       // the reply was not an envelope, or its data not a page
        ServerError,    // the envelope carried a code other than 0
        TransportError, // the transfer failed
        Cancelled,      // dropped by a later load or refresh (never by the loader's end)
    };

    // The address of the page whose first item is `from` (0 for the first page); "" when no
    // address can be made.
    using Address = std::function<QString(int from)>;
    // One page's request: a GET of the address unless said otherwise, with `parameters` as its
    // form; the first page is kept in the reply cache under `cacheKey` ("" keeps a GET under its
    // address and any other method nowhere).
    struct Request {
        QString address;
        QString method { QStringLiteral("GET") };
        QJsonObject parameters;
        QString cacheKey;
    };
    // The request of the page whose first item is `from`; an empty address when none can be made.
    using RequestFor = std::function<Request(int from)>;
    // Whether the first page is read from the reply cache before the server is asked, and
    // whether the server's first page is stored there.
    enum class Cache { ReadAndWrite, WriteOnly, None };
    // Applies a page's data (the envelope's "data"): the number of items it brings, or nullopt
    // when the data is not a page (nothing applied).
    using Apply = std::function<std::optional<int>(const QJsonValue &data, Source source)>;

    PagedLoader(Address address, Apply apply);
    PagedLoader(RequestFor request, Apply apply);
    ~PagedLoader();
    PagedLoader(const PagedLoader &) = delete;
    PagedLoader &operator=(const PagedLoader &) = delete;

    // The first page: a stored copy is applied at once; the server is asked unless that copy is
    // still fresh (younger than the reply cache's freshness) and `evenWhenFresh` is false.
    // Nothing shown and no network: Offline, and nothing is asked. Without `evenWhenFresh`, a
    // first page asked the same way already on its way is kept and nothing else is done.
    void load(bool evenWhenFresh = true);
    // The first page from the server, whatever is stored.
    void refresh();
    // The page after the items shown; nothing while a first page or another next page is on
    // its way, while nothing is shown, or after the server said there is no more. True when
    // the page was asked.
    bool loadNext();
    // Drops whatever is on its way; the state stays.
    void cancel();

    State state() const { return m_state; }
    int itemCount() const { return m_itemCount; }
    bool isLoadingFirstPage() const { return m_firstPage.isActive(); }
    bool isLoadingNextPage() const { return m_nextPage.isActive(); }
    bool hasMore() const { return m_hasMore; }
    // Whether anything is shown (showsContent when set, else whether there are items).
    bool hasContent() const;
    // The address the first page is asked at.
    QString firstPageAddress() const { return requestFor(0).address; }
    // Where the first page is kept in the reply cache ("" where it is not kept).
    QString cacheKey() const;

    // Options, set before the first load.
    Cache cache { Cache::ReadAndWrite };
    // A page of fewer items than this is the last one (the first page included); unset, only an
    // empty next page ends the paging.
    std::optional<int> pageSize;
    // False for a list whose server marks no end: without pageSize, an empty next page does not
    // end the paging either, and every pull-up asks again.
    bool endsOnEmptyPage { true };
    // How a reply's envelope is read.
    ReplyRule rule { ReplyRule::CodeOptional };

    std::function<void(State state)> onStateChanged;
    // Whether anything is shown; unset, whether there are items. A screen that shows more than
    // the paged items (header sections filled by the first page) says so here: the state is
    // Content, and next pages can be asked, while it shows anything.
    std::function<bool()> showsContent;
    // After every request of a page has ended, however it ended (after the callbacks below),
    // and after a load that asked nothing.
    std::function<void(Page page, Outcome outcome)> onEnded;
    // After a page has been applied.
    std::function<void(Source source, int items)> onPageApplied;
    // A reply whose envelope carries a code other than 0: the code as the rule read it (some
    // codes mean more than a refusal) and the server's message.
    std::function<void(qint64 code, const QString &msg)> onServerError;
    // A transfer that failed (no network, time-out, HTTP status, a body that is not JSON).
    std::function<void(const HttpError &error)> onTransportError;
    // A reply that is not an envelope or whose data is not a page: the address it came from.
    // (An empty reply is not malformed: it ends as NoReply and nothing else is said.)
    std::function<void(const QString &address)> onMalformed;
    // The paging has ended: a next page without items (or, with pageSize, any page shorter than
    // it). A first page of the server that may be followed again starts it anew.
    std::function<void()> onNoMore;

private:
    void setState(State state);
    void end(Page page, Outcome outcome);
    // Drops the requests in flight; `report` tells their ends as Cancelled.
    void drop(bool report);
    Request requestFor(int from) const;
    RequestHandle send(const Request &request, bool first);
    void requestFirstPage(const Request &request);
    void onFirstPage(const Request &request, const ReplyEnvelope &envelope);
    void onNextPage(const Request &request, const ReplyEnvelope &envelope);
    // After a server page of `items`: whether more may follow, told through onNoMore when not.
    void updateHasMore(int items, bool nextPage);
    // The state a first page that could not be had leaves.
    void failFirstPage();

    RequestFor m_request;
    Apply m_apply;
    State m_state { State::Idle };
    int m_itemCount { 0 };
    bool m_hasMore { true };
    RequestHandle m_firstPage;
    // What m_firstPage asked.
    Request m_firstPageAsked;
    RequestHandle m_nextPage;
};
