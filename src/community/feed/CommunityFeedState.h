#pragma once

#include "community/common/CommunityAddress.h"
#include "community/feed/CommunityFeed.h"
#include "community/common/LikeQueue.h"
#include "community/common/PostDeletion.h"
#include "community/detail/PostDetailRules.h"
#include "community/feed/helpData.h"
#include "community/feed/sectionModel.h"

#include "widgets/KWCoveredTableView.h"
#include "widgets/PagedTable.h"

#include "core/net/RequestHandle.h"

#include "platform/tables/TableRows.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

// What a community feed holds, without its views: the posts of both orders (by last reply and by
// newest topic), each order's paged list, the order shown, the community's sections, likes and the
// delete of a post. Each order keeps its own posts and its own loader, so switching back shows
// the list held without asking again; a like or a delete changes the post in both lists. The
// feed screen binds the shown order's list to its table and answers the hooks with its views.
class CommunityFeedState {
public:
    using Order = CommunityAddress::Order;

    // What the server said when it refused a feed page: its code and its message.
    struct Refusal {
        qint64 code { 0 };
        QString msg;
    };

    struct Hooks {
        // The section every feed request is narrowed to ("" for the whole community).
        std::function<QString()> sectionId;
        // Before a page of `order` is applied (the feed's table is made on the first one).
        std::function<void(Order order, const QJsonValue &data, PagedLoader::Source source)> pageArriving;
        // After every request of a feed page has ended; `refusal` is what a refused page said.
        std::function<void(Order order, PagedLoader::Page page, PagedLoader::Outcome outcome, const Refusal &refusal)> pageEnded;
        // A next page of the shown order brought nothing more.
        std::function<void()> noMore;
        // A transfer of a feed page or a like failed.
        std::function<void()> networkError;
        // A notice for the member: a refused like or section list.
        std::function<void(const QString &message)> notice;
        // A section list is about to replace the held one, and any section reply that was an
        // object has been read (the panel is sized again).
        std::function<void()> sectionsArriving;
        std::function<void()> sectionsAnswered;
        // The delete of pendingDelete() ended; a deleted post has already left both lists.
        std::function<void(const community::DeleteOutcome &outcome)> deleteAnswered;
    };

    explicit CommunityFeedState(Hooks hooks);
    CommunityFeedState(const CommunityFeedState &) = delete;
    CommunityFeedState &operator=(const CommunityFeedState &) = delete;

    // The member's token while one is signed in, else "".
    static QString memberToken();

    // The order shown, and each order's posts and paged list.
    Order order() const { return m_order; }
    void setOrder(Order order) { m_order = order; }
    const QList<helpData> &posts(Order order) const { return m_posts[index(order)].rows(); }
    const QList<helpData> &posts() const { return posts(m_order); }
    PagedTable &feed(Order order) { return *m_feeds[index(order)]; }
    PagedTable &feed() { return feed(m_order); }
    static Order other(Order order) { return order == Order::LastReply ? Order::Newest : Order::LastReply; }
    // Both lists start again, and what either was still waiting for is dropped: it was asked for
    // what the lists held before.
    void clearPosts();
    // The post with that id leaves both lists (its row fading out of the table showing it).
    void removePost(const QString &postId);

    // The community's sections: the rows of the sections panel and the entries as the server sent
    // them, handed on to a section's feed and to the composer.
    ui::TableRows<sectionModel> &sections() { return m_sections; }
    const QList<sectionModel> &sectionRows() const { return m_sections.rows(); }
    const QJsonArray &sectionData() const { return m_sectionData; }
    void setSections(const QJsonArray &sections);
    // Asks the server for the section list; a reply that is empty, malformed or failed keeps the
    // sections held.
    void loadSections();

    // A like (or its withdrawal) of the post with that id in the shown order: `liked` is what its
    // button shows (unset: what the post held). The count and the state change in both lists at
    // once, whatever the server says; nullopt when the shown order holds no such post.
    std::optional<community::detail::CommentLikeTap> like(const QString &postId, std::optional<bool> liked);

    // The post the member asked to delete, until the confirmation is answered.
    QString pendingDelete() const { return m_pendingDelete; }
    void setPendingDelete(const QString &postId) { m_pendingDelete = postId; }
    void cancelDelete() { m_pendingDelete.clear(); }
    // Sends the delete of pendingDelete(); its end reaches deleteAnswered.
    void deletePending();

private:
    static int index(Order order) { return order == Order::LastReply ? 0 : 1; }
    std::unique_ptr<PagedTable> makeFeed(Order order);
    std::optional<int> applyPage(Order order, const QJsonValue &data, PagedLoader::Source source);
    void sectionsReplied(const ReplyEnvelope &reply, const HttpError &error);
    void deleteEnded(const community::DeleteOutcome &outcome);

    Hooks m_hooks;
    Order m_order { Order::LastReply };
    std::array<ui::TableRows<helpData>, 2> m_posts;
    std::array<std::unique_ptr<PagedTable>, 2> m_feeds;
    // What the last refusal of a feed page said, until that page's end reads it.
    std::optional<Refusal> m_refusal;
    ui::TableRows<sectionModel> m_sections;
    QJsonArray m_sectionData;
    RequestHandle m_sectionsRequest;
    LikeQueue m_likes;
    QString m_pendingDelete;
    RequestHandle m_deleteRequest;
};
