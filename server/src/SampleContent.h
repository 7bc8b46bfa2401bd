#pragma once

#include "ServerRequest.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

namespace server {

// The sample content as the fixtures hold it: the list items of data/lists/ (their listData and
// components) and the comments made for items that have no comment fixture.
namespace SampleContent {

// The list item of that id from any list fixture, or an empty object.
QJsonObject listItem(const ServerRequest &request, const QString &id);

// How many comments the content of that id has: the article fixture's "commentNum", else its
// list item's "commentCount" for an article, image set or video; 0 for anything else.
int commentCount(const ServerRequest &request, const QString &id);

// Comments [from, from + count) of the `total` made for the content `id`, newest first, each
// with "ageSeconds" as the comment fixtures have it. The same id always gives the same
// comments: names, avatars (some none) and texts from a word short to several sentences.
QJsonArray generatedComments(const QString &id, int total, int from, int count, const QString &baseUrl);

} // namespace SampleContent
} // namespace server
