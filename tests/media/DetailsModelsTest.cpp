/*
 * Checks how the picture-set and video detail models fill themselves from a parsed JSON reply. For
 * a picture set, numeric ids come out as strings, and the set's rid is copied onto every picture.
 * Non-object entries in the picture list are dropped, while entries with a missing, null or
 * non-object pic are kept with an empty address. A picture list of any shape other than an array
 * yields no pictures. For a video, a second modelWithDic on the same object overwrites only the
 * keys the new reply carries, and a null or non-object picture or video leaves its address parts
 * as they were.
 */
#include "media/DetailsImageModel.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace {

// QJsonDocument yields an empty object when the text is not valid JSON or its top level is not an
// object.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

TEST(DetailsImageModel, FillsTheSetAndItsPicturesInReplyOrder)
{
    DetailsImageModel set;
    // Of the five entries, only the bare string is dropped. The null pic, the text pic and the
    // missing pic still make pictures, giving four. The first picture's own rid "other" is
    // replaced by the set's "r42", as checked below.
    set.modelWithDic(parse(R"({"id": 42, "commentOpen": 0, "columnID": "7", "comment_num": 3,
        "bundle_id": "news", "contentUrl": "http://s/42", "contentType": "tuji", "title": "图集",
        "brief": "简介", "rid": "r42",
        "tujiPics": [
          {"id": 1, "tuji_id": "42", "material_id": 9, "img_info": "800x600", "content_fromid": "c1",
           "title": "一", "brief": "第一", "rid": "other",
           "pic": {"host": "http://h/", "dir": "d/", "filepath": "2015/06/", "filename": "a.jpg"}},
          {"id": 2, "title": "二", "brief": "第二", "pic": null},
          {"id": 3, "title": "三", "pic": "text"},
          {"id": 4, "title": "四"},
          "not a picture"
        ]})"));
    EXPECT_EQ(set.IdString, "42");
    EXPECT_EQ(set.iscomment, "0");
    EXPECT_FALSE(set.commentsOpen());
    EXPECT_EQ(set.columnId, "7");
    EXPECT_EQ(set.commentNum, "3");
    EXPECT_EQ(set.bundleString, "news");
    EXPECT_EQ(set.moduleString, "tuji");
    EXPECT_EQ(set.contentUrl, "http://s/42");
    EXPECT_EQ(set.nameString, "图集");
    EXPECT_EQ(set.briefString, "简介");
    // Nothing in this reply fills these optionals, so they stay unset.
    EXPECT_FALSE(set.hostSring.has_value());
    EXPECT_FALSE(set.numIndex.has_value());
    ASSERT_EQ(set.dataArray.size(), 4);
    const DetailsImage &first = *set.dataArray[0];
    EXPECT_EQ(first.IdString, "1");
    EXPECT_EQ(first.tujiId, "42");
    EXPECT_EQ(first.materialId, "9");
    EXPECT_EQ(first.imageInfo, "800x600");
    EXPECT_EQ(first.contentId, "c1");
    // A picture's address is host, dir, filepath and filename joined in that order.
    EXPECT_EQ(first.hostSring + first.dirString + first.filePathSring + first.fileString, "http://h/d/2015/06/a.jpg");
    EXPECT_FALSE(first.expandId.has_value());
    for (const auto &picture : set.dataArray)
        EXPECT_EQ(picture->rid, "r42");
    // Pictures 1 to 3 have no usable pic, so all four address parts are empty, yet their titles
    // are still read.
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        const DetailsImage &p = *set.dataArray[i];
        EXPECT_EQ(p.hostSring + p.dirString + p.filePathSring + p.fileString, "");
        EXPECT_FALSE(p.nameString.isEmpty());
    }
    EXPECT_EQ(set.dataArray[1]->briefString, "第二");
}

TEST(DetailsImageModel, EmptyAbsentOrWrongPictureListsGiveNoPictures)
{
    // The cases are an empty array, null, a missing key, a string and an object; each must leave
    // the list empty, and title and rid empty too.
    for (const char *json : { R"({"tujiPics": []})", R"({"tujiPics": null})", R"({})", R"({"tujiPics": "x"})",
                              R"({"tujiPics": {"a": 1}})" }) {
        SCOPED_TRACE(json);
        DetailsImageModel set;
        set.modelWithDic(parse(json));
        EXPECT_TRUE(set.dataArray.isEmpty());
        EXPECT_EQ(set.nameString, "");
        EXPECT_EQ(set.rid, "");
    }
}

TEST(DetailsVodModel, FillsOnlyWhatTheReplyCarries)
{
    DetailsVodModel video;
    video.modelWithDic(parse(R"({"id": 5, "commentNum": 12, "source": "台", "contentType": "livmedia",
        "title": "视频", "brief": "b", "publishTime": "2015-06-01", "columnName": "要闻",
        "contentUrl": "http://s/5", "commentOpen": 1, "bundle_id": "news", "rid": "r5",
        "indexPic": {"host": "http://h/", "dir": "d/", "filepath": "f/", "filename": "p.jpg"},
        "video": {"host": "http://v/", "dir": null, "filepath": "f/", "filename": "v.mp4"}})"));
    EXPECT_EQ(video.mdlId, "5");
    EXPECT_EQ(video.mdlCommenNum, "12");
    EXPECT_EQ(video.mdlIsComment, "1");
    EXPECT_EQ(video.mdlPicHost + video.mdlPicDir + video.mdlPicFilePath + video.mdlPicFileName, "http://h/d/f/p.jpg");
    EXPECT_EQ(video.mdlVodHost + video.mdlVodDir + video.mdlVodFilePath + video.mdlVodFileName, "http://v/f/v.mp4");
    // None of the reply's keys sets this field, so it stays empty.
    EXPECT_EQ(video.mdlIs_Have_Video, "");

    // This is a second fill on the same model. Title and commentOpen are overwritten, while source
    // and the video host keep their earlier values, even though video is now null.
    video.modelWithDic(parse(R"({"title": "新", "video": null, "indexPic": "text", "commentOpen": 0})"));
    EXPECT_EQ(video.mdlTitle, "新");
    EXPECT_EQ(video.mdlIsComment, "0");
    EXPECT_EQ(video.mdlSource, "台");
    EXPECT_EQ(video.mdlVodHost, "http://v/");

    // A fresh model shows that a null video and a text indexPic give empty parts rather than
    // anything from the reply.
    DetailsVodModel fresh;
    fresh.modelWithDic(parse(R"({"video": null, "indexPic": "text"})"));
    EXPECT_EQ(fresh.mdlVodHost + fresh.mdlVodFileName + fresh.mdlPicHost + fresh.mdlPicFileName, "");
}
