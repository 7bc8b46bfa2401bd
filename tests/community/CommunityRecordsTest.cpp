/*
 * Tests the record types that turn server JSON into text fields: helpData for feed posts and
 * related-to-me entries, helpDetailData for a post's detail with its pictures, comments, replies
 * and likes, sectionModel for a section, and userCenterData with userCenterDataModel for a
 * member's timeline. Each test parses JSON text into an object, fills a record and compares the
 * fields. The rules checked are these: how counts are copied, that absent or null keys keep what a
 * field holds, how avatar addresses are built, and that list entries which are not objects are
 * skipped.
 */
#include "community/feed/helpData.h"
#include "community/detail/helpDetailData.h"
#include "community/feed/sectionModel.h"
#include "community/member/userCenterDataModel.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Qt gives an empty object for text that does not parse, so a broken literal here becomes input
// with no keys.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// A picture whose width comes as a string and height as a number; the tests show both are stored
// as the text "640" and "480". imageUrl() joins host, dir, filepath and filename into
// "h/d/p/f.png".
const char *const kPicture = R"({"host": "h/", "dir": "d/", "filepath": "p/", "filename": "f.png", "width": "640", "height": 480})";

// A feed post keeps a count exactly as sent, while a detail keeps only its whole-number part:
// "7.9" becomes "7", 12.7 becomes "12", and text that is not a number, such as "abc", becomes "0".
TEST(CommunityRecords, CountsAreCopiedInAFeedAndWholeNumbersInADetail)
{
    struct Case {
        const char *value;
        const char *feed;
        const char *detail;
    };
    const Case cases[] = {
        { "5", "5", "5" },
        { "\"7.9\"", "7.9", "7" },
        { "12.7", "12.7", "12" },
        { "\"12\"", "12", "12" },
        { "\"abc\"", "abc", "0" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // The value is spliced in raw, so bare numbers and quoted strings both reach the parser;
        // jointNum and commentNum take the same value and must give the same result.
        const QByteArray text = QByteArray(R"({"jointNum": )") + c.value + R"(, "commentNum": )" + c.value + "}";
        helpData feed;
        feed.modelWithDictionary(QJsonDocument::fromJson(text).object());
        EXPECT_EQ(feed.sqTextZanCount, c.feed);
        EXPECT_EQ(feed.sqTextCommentCount, c.feed);
        helpDetailData detail;
        detail.detailModelWithDictionary(QJsonDocument::fromJson(text).object());
        EXPECT_EQ(detail.mdlJointNum, c.detail);
        EXPECT_EQ(detail.mdlCommentNum, c.detail);
    }
}

TEST(CommunityRecords, AbsentAndNullKeepWhatAFieldHolds)
{
    helpData post;
    // The picture list holds one empty object, which still counts as one picture in the later
    // check.
    post.modelWithDictionary(json(R"({"id": 42, "content": "hello", "memberId": "1001", "is_joint": 1,
                                      "createTime": "2026-11-20 08:00", "contentImage": [{}]})"));
    EXPECT_EQ(post.sqTextId, "42");
    EXPECT_EQ(post.sqUserIdString, "1001");
    EXPECT_EQ(post.sqIsJoint, "1");
    // A null value, or a picture list that is a string rather than an array, leaves each field as
    // the first fill set it.
    post.modelWithDictionary(json(R"({"id": null, "content": null, "contentImage": "x", "createTime": null})"));
    EXPECT_EQ(post.sqTextId, "42");
    EXPECT_EQ(post.sqUserPostBrief, "hello");
    EXPECT_EQ(post.sqTextPicArray.size(), 1);
    EXPECT_EQ(post.sqTextTime, QString("2026-11-20 08:00"));

    helpData fresh;
    // A record never filled has no time at all, rather than an empty one, and its counts of images
    // start at "0".
    EXPECT_FALSE(fresh.sqTextTime.has_value());
    EXPECT_EQ(fresh.sqUserImageString, "");
    EXPECT_TRUE(fresh.sqUserImage.isEmpty());
    userCenterData entry;
    EXPECT_EQ(entry.ucImageCount, "0");
}

// The feed's avatar address is host, then dir, then "100x100/", then filepath and filename; an
// empty part adds nothing. For example, dir "d/" gives "h/d/100x100/p/f.png", and an empty dir
// gives "h/100x100/p/f.png".
TEST(CommunityRecords, FeedAvatarAlwaysCarriesTheSizeSegment)
{
    struct Case {
        const char *avatar;
        const char *expected;
    };
    const Case cases[] = {
        { R"({"host": "h/", "dir": "", "filepath": "p/", "filename": "f.png"})", "h/100x100/p/f.png" },
        { R"({"host": "h/", "dir": "d/", "filepath": "p/", "filename": "f.png"})", "h/d/100x100/p/f.png" },
        // A missing or null part counts as the empty text.
        { R"({"host": "h/", "dir": null, "filename": "f.png"})", "h/100x100/f.png" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.avatar);
        helpData post;
        post.modelWithDictionary(json((QByteArray(R"({"memberAvatar": )") + c.avatar + "}").constData()));
        EXPECT_EQ(post.sqUserImageString, c.expected);
    }
    // The image rule itself gives the host alone for an empty dir.
    helpDetailData detail;
    detail.detailModelWithDictionary(json(R"({"memberAvatar": {"host": "h/", "dir": "", "filepath": "p/", "filename": "f.png"}})"));
    // The detail's avatar stops at the host when dir is empty, unlike the feed's address, which is
    // always built in full.
    EXPECT_EQ(detail.mdlMemberAvatar.imageUrl(50, 50), "h/");

    helpData notAnObject;
    notAnObject.modelWithDictionary(json(R"({"memberAvatar": "h/f.png"})"));
    // An avatar that is a plain string rather than an object leaves the address empty.
    EXPECT_EQ(notAnObject.sqUserImageString, "");
}

TEST(CommunityRecords, DetailListsSkipEntriesThatAreNotObjects)
{
    helpDetailData detail;
    // Each list mixes objects with nulls, numbers, strings or arrays. Only the objects become
    // entries: one picture, one comment, two replies and one like.
    detail.detailModelWithDictionary(json((QByteArray(R"({"contentImage": [null, )") + kPicture + R"(, "x"],
        "comment": [{"id": 7, "reply": [{"id": 8}, 3, null, {"id": 9, "commentFid": 7}], "commentNum": "2.5"}, []],
        "joint": [{"id": 1, "cid": 42, "jointType": "main", "memberAvatar": {"host": "a/"}}, null]})").constData()));
    ASSERT_EQ(detail.mdlContentImageArray.size(), 1);
    EXPECT_EQ(detail.mdlContentImageArray.first().mdlWidth, "640");
    EXPECT_EQ(detail.mdlContentImageArray.first().mdlHeight, "480");
    EXPECT_EQ(detail.mdlContentImageArray.first().imageUrl(), "h/d/p/f.png");
    ASSERT_EQ(detail.mdlCommentArray.size(), 1);
    const commentModel &comment = detail.mdlCommentArray.first();
    // A comment's count follows the detail rule, so "2.5" keeps its whole part, "2".
    EXPECT_EQ(comment.mdlCommentNum, "2");
    ASSERT_EQ(comment.mdlReplyDataArray.size(), 2);
    EXPECT_EQ(comment.mdlReplyDataArray.at(1).rcCommentFid, "7");
    ASSERT_EQ(detail.mdlJointArray.size(), 1);
    EXPECT_EQ(detail.mdlJointArray.first().mdlCid, "42");
    EXPECT_EQ(detail.mdlJointArray.first().mdlMemberAvatar.mdlHost, "a/");
    // A like keeps both its parsed avatar and the raw avatar object.
    EXPECT_EQ(detail.mdlJointArray.first().mdlMemberAvatarDic.value("host").toString(), "a/");
}

// Only an array replaces a list. An absent key leaves the list as it is, and so do null or an
// object in place of an array; an empty array empties the list.
TEST(CommunityRecords, AnEmptyJointListEmptiesAndAnAbsentOneKeeps)
{
    helpDetailData detail;
    detail.detailModelWithDictionary(json(R"({"id": 1})"));
    EXPECT_TRUE(detail.mdlJointArray.isEmpty());
    detail.detailModelWithDictionary(json(R"({"joint": [{"id": 1}, {"id": 2}], "comment": [{"id": 3}]})"));
    ASSERT_EQ(detail.mdlJointArray.size(), 2);
    detail.detailModelWithDictionary(json(R"({"id": 1, "joint": null, "comment": {}})"));
    EXPECT_EQ(detail.mdlJointArray.size(), 2);
    EXPECT_EQ(detail.mdlCommentArray.size(), 1);
    detail.detailModelWithDictionary(json(R"({"joint": []})"));
    EXPECT_TRUE(detail.mdlJointArray.isEmpty());
    EXPECT_EQ(detail.mdlCommentArray.size(), 1);
}

TEST(CommunityRecords, SectionReadsItsAvatarPartsOnlyWhenPresent)
{
    sectionModel section;
    // The number id is stored as text "3", and a null avatar leaves every image part empty.
    section.modelWithDic(json(R"({"id": 3, "name": "出行路况", "seekhelp_total": "12", "avatar": null})"));
    EXPECT_EQ(section.mdlSectionId, "3");
    EXPECT_EQ(section.mdlSectionName, "出行路况");
    EXPECT_EQ(section.mdlSectionNum, "12");
    EXPECT_EQ(section.mdlImageHost, "");
    EXPECT_EQ(section.mdlImageFileName, "");
    // A later fill carrying only the avatar sets its parts, and a null dir becomes the empty text.
    section.modelWithDic(json(R"({"avatar": {"host": "h/", "dir": null, "filename": "i.png"}})"));
    EXPECT_EQ(section.mdlImageHost, "h/");
    EXPECT_EQ(section.mdlImageDir, "");
    EXPECT_EQ(section.mdlImageFileName, "i.png");
}

TEST(CommunityRecords, TimelineDayFillsTheGroupsItCarries)
{
    userCenterDataModel day;
    // Each group's "more" count and its month and day are copied onto every entry of that group.
    // Entries that are not objects are skipped, and cid is read as either a number or a string.
    day.pareseDataWithDict(json(R"({"comment": {"more": 4, "formatTime": {"month": "11", "day": "20"},
        "data": [{"cid": 601, "content": "好"}, "x", null, {"cid": "602", "content": "谢谢"}]}})"));
    EXPECT_TRUE(day.zanArray.isEmpty());
    EXPECT_TRUE(day.seekArray.isEmpty());
    ASSERT_EQ(day.commentArray.size(), 2);
    EXPECT_EQ(day.commentArray.at(0).ucType, "comment");
    EXPECT_EQ(day.commentArray.at(0).ucId, "601");
    EXPECT_EQ(day.commentArray.at(0).ucMore, "4");
    EXPECT_EQ(day.commentArray.at(0).ucMonthStr, "11");
    EXPECT_EQ(day.commentArray.at(0).ucDayStr, "20");
    EXPECT_EQ(day.commentArray.at(1).ucDataDic.value("content").toString(), "谢谢");

    // The like group takes its id from cid and its text from seekhelpContent. The seekhelp group
    // is typed "text", and its two-picture list counts the empty object too; the thumbnail comes
    // from the first picture, with the size segment added.
    day.pareseDataWithDict(json((QByteArray(R"({"joint": {"data": [{"cid": 42, "seekhelpContent": "abc"}, null]},
        "seekhelp": {"data": [{"id": 7, "content": "x", "contentImage": [)") + kPicture + ", {}]}, \"y\"]}}").constData()));
    ASSERT_EQ(day.zanArray.size(), 1);
    EXPECT_EQ(day.zanArray.first().ucId, "42");
    EXPECT_EQ(day.zanArray.first().ucTextStr, "abc");
    EXPECT_EQ(day.zanArray.first().ucType, "joint");
    ASSERT_EQ(day.seekArray.size(), 1);
    EXPECT_EQ(day.seekArray.first().ucType, "text");
    EXPECT_EQ(day.seekArray.first().ucImageCount, "2");
    EXPECT_EQ(day.seekArray.first().ucImageStr, "h/d/100x100/p/f.png");
    // A second fill keeps the groups it does not carry.
    EXPECT_EQ(day.commentArray.size(), 2);
}

// The second argument picks the fields read. "seekhelp" reads id, content and pictures and gets
// type "text"; "joint" reads cid and seekhelpContent. Any other type fills nothing, so every field
// keeps its default.
TEST(CommunityRecords, ListEntriesByType)
{
    userCenterData none;
    none.pareseCheckMoreDataWithDict(json(R"({"id": 7, "content": "x", "contentImage": []})"), "seekhelp");
    EXPECT_EQ(none.ucImageCount, "0");
    EXPECT_EQ(none.ucImageStr, "");
    EXPECT_EQ(none.ucType, "text");
    EXPECT_EQ(none.ucBrieafStr, "x");

    userCenterData two;
    two.pareseCheckMoreDataWithDict(json((QByteArray(R"({"id": 7, "contentImage": [)") + kPicture + ", " + kPicture + "]}").constData()),
                                    "seekhelp");
    EXPECT_EQ(two.ucImageCount, "2");
    EXPECT_EQ(two.ucImageStr, "h/d/100x100/p/f.png");
    EXPECT_EQ(two.ucId, "7");

    userCenterData like;
    like.pareseCheckMoreDataWithDict(json(R"({"cid": 42, "seekhelpContent": "abc"})"), "joint");
    EXPECT_EQ(like.ucId, "42");
    EXPECT_EQ(like.ucTextStr, "abc");
    EXPECT_EQ(like.ucType, "joint");

    userCenterData unknown;
    unknown.pareseCheckMoreDataWithDict(json(R"({"id": 7, "content": "x"})"), "other");
    EXPECT_TRUE(unknown.ucDataDic.isEmpty());
    EXPECT_EQ(unknown.ucId, "");
    EXPECT_EQ(unknown.ucType, "");
    EXPECT_EQ(unknown.ucImageCount, "0");
}

// Types "comment" and "reply" keep their names, and any other type becomes "joint". The reply text
// lands in the comment field only for comment and reply. The numeric memberId is stored as text,
// the brief comes from orgContent and the id from cid.
TEST(CommunityRecords, RelatedToMeEntriesReadFieldByField)
{
    struct Case {
        const char *type;
        const char *aboutMeType;
        const char *comment;
    };
    const Case cases[] = { { "comment", "comment", "好的" }, { "reply", "reply", "好的" }, { "joint", "joint", "" },
                           { "other", "joint", "" } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        helpData entry;
        entry.readRelatedToMeEntry(json((QByteArray(R"({"type": ")") + c.type + R"(", "memberId": 1002, "memberName": "周禾",
            "memberAvatar": {"host": "h/", "dir": "d/", "filepath": "p/", "filename": "f.png"},
            "contentImage": [], "orgContent": "原帖", "content": "好的", "createTime": "11-20", "cid": 601})").constData()));
        EXPECT_EQ(entry.aboutMeType, c.aboutMeType);
        EXPECT_EQ(entry.sqTextCommentCount, c.comment);
        EXPECT_EQ(entry.sqUserIdString, "1002");
        EXPECT_EQ(entry.sqUserImageString, "h/d/100x100/p/f.png");
        EXPECT_EQ(entry.sqUserPostBrief, "原帖");
        EXPECT_TRUE(entry.sqTextPicArray.isEmpty());
        EXPECT_EQ(entry.sqTextTime, QString("11-20"));
        EXPECT_EQ(entry.sqTextId, "601");
    }
    helpData withPictures;
    // With a picture present the brief stays empty, even though orgContent is given.
    withPictures.readRelatedToMeEntry(json((QByteArray(R"({"contentImage": [)") + kPicture + R"(], "orgContent": "原帖"})").constData()));
    EXPECT_EQ(withPictures.sqTextPicArray.size(), 1);
    EXPECT_EQ(withPictures.sqUserPostBrief, "");
}

} // namespace
