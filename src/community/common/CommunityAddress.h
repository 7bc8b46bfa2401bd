#pragma once

#include <QtCore/QString>

// Every address of the community API: the community base (client API base + "/seekhelp") or
// the client API base, plus a path. Ids, section ids and tokens are percent-encoded once here.
// A value an address needs that is missing (the client API base, the app id, the sort id, a post
// id, a token) never becomes part of it: the result then names what is missing, a console line
// says so, and the caller sends nothing.
class CommunityAddress {
public:
    struct Result {
        QString url;
        // What is missing; empty when the address is complete.
        QString missing;
        bool isValid() const { return missing.isEmpty(); }
    };

    enum class Order {
        LastReply, // posts by their last reply
        Newest,    // posts by their creation
    };

    // The first page of a feed: the home feed for an empty section id; an empty token is a
    // visitor's request (no "accessToken").
    static Result feedFirstPage(Order order, const QString &sectionId, const QString &token);
    // A following page from `start` posts on; a signed-in member's token goes with it as with
    // the first page, so the page tells which of its posts the member likes.
    static Result feedNextPage(Order order, const QString &sectionId, qsizetype start, const QString &token);
    static Result sectionList();

    static Result jointCreate();
    static Result jointDelete();
    // GET {sq}/delete/{post}/{token}: the server reads the token from the path. The token (and
    // its encoded form) is registered with the logger as a secret.
    static Result deletePost(const QString &postId, const QString &token);

    // The post with its first comments; an empty token asks without "accessToken".
    static Result postDetail(const QString &postId, const QString &token);
    // Ten comments of the post from `start` on; an empty token asks without "accessToken".
    static Result postComments(const QString &postId, qsizetype start, const QString &token = QString());
    static Result commentCreate();
    static Result createPost();

    static Result timeline();
    static Result timelineNextPage(qsizetype start);
    static Result addAttention();
    static Result cancelAttention();
    static Result headerBackground();

    static Result relateMe();
    static Result relateMeNextPage(qsizetype start);
    static Result relateMeClear();
    static Result timelineMore();
    static Result timelineMoreNextPage(qsizetype start);
};
