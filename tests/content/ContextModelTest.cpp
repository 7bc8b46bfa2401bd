/*
 * Exercises ContextModel::modelWithDict, which fills the model from a detail reply. Scalar fields
 * are read as text, and leading &nbsp; runs are trimmed from paragraph bodies. contentImages
 * becomes both the pic_N lookup and normalImgArray, the list of listed addresses, while
 * contentMaterialList becomes mediaDic. Later tests pass nulls, wrong JSON kinds and a second
 * reply to show what is skipped and what is kept.
 */
#include "content/ContextModel.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace {

// A contentImages entry. An id, when given, marks a picture that is left out of normalImgArray.
QJsonObject picture(const QString &name, const QJsonValue &id = QJsonValue(QJsonValue::Undefined))
{
    QJsonObject o { { "host", "http://img.example/" }, { "dir", "pics/" }, { "filepath", "2026/" }, { "filename", name } };
    if (!id.isUndefined())
        o.insert("id", id);
    return o;
}

} // namespace

TEST(ContextModel, FillsTheFieldsAndCleansTheBodies)
{
    ContextModel model;
    model.modelWithDict(QJsonObject {
        { "id", 12 }, { "rid", "r12" }, { "title", "标题" }, { "brief", "短" }, { "source", "-1" },
        { "commentOpen", 1 }, { "commentNum", "3" }, { "publishTime", "2026-01-02" }, { "content_id", 99 },
        { "contentType", "news" }, { "bundle_id", "b" }, { "column_name", "要闻" }, { "contentUrl", "http://x/1" },
        { "content", "<p>&nbsp;&nbsp;甲</p><P>&nbsp;乙</P>" },
        { "pageContent", "<p>&nbsp;one</p><p>&nbsp;&nbsp;two</p><p>three&nbsp;</p>" },
        { "indexPic", QJsonObject { { "host", "h/" }, { "dir", "d/" }, { "filepath", "f/" }, { "filename", "n.jpg" } } },
    });
    EXPECT_EQ(model.id_, "12");
    EXPECT_EQ(model.ridStr, "r12");
    EXPECT_EQ(model.contentId, "99");
    EXPECT_EQ(model.iscomment, "1");
    // A source of "-1" reads back as empty.
    EXPECT_EQ(model.source, "");
    EXPECT_EQ(model.columnName, "要闻");
    // Leading &nbsp; runs are removed from each lower-case <p> in pageContent, but a trailing one
    // stays.
    EXPECT_EQ(model.htmlPageContent, "<p>one</p><p>two</p><p>three&nbsp;</p>");
    // The upper-case <P> keeps its &nbsp;, so the paragraph match is case-sensitive.
    EXPECT_EQ(model.htmlContent, "<p>甲</p><P>&nbsp;乙</P>");
    EXPECT_EQ(model.listHost + model.listDir + model.listFilepath + model.listFilename, "h/d/f/n.jpg");
    ASSERT_TRUE(model.dataDic.has_value());
    EXPECT_EQ(model.dataDic->value("rid").toString(), "r12");
}

TEST(ContextModel, PicturesWithAnIdAreNotListedAndShiftNoOther)
{
    ContextModel model;
    model.modelWithDict(QJsonObject { { "contentImages",
                                        QJsonArray { picture("a.jpg?x=1"), picture("b.jpg", 7), picture("c.jpg") } } });
    // The query string ?x=1 is cut from a.jpg, and b.jpg is left out because it has an id.
    EXPECT_EQ(model.normalImgArray,
              (QStringList { "http://img.example/pics/2026/a.jpg", "http://img.example/pics/2026/c.jpg" }));
    ASSERT_NE(model.picture("pic_0"), nullptr);
    // pic_N counts every picture, listed or not. So pic_1 (b.jpg) has no lookup, and c.jpg keeps
    // the key pic_2.
    EXPECT_EQ(model.picture("pic_1"), nullptr);
    ASSERT_NE(model.picture("pic_2"), nullptr);
    EXPECT_EQ(model.picture("pic_0")->filename, "a.jpg");
    EXPECT_EQ(model.imageIndexForKey("pic_0"), 0);
    // imageIndexForKey turns pic_2 into its place among the listed pictures, which is 1.
    EXPECT_EQ(model.imageIndexForKey("pic_2"), 1) << "the third picture is the second listed";
    // A key with no pic_ part gives 0. The PIC_ match ignores case and may sit anywhere in the
    // key; with no such picture, the number itself comes back (x_PIC_5 gives 5).
    EXPECT_EQ(model.imageIndexForKey("video_9"), 0);
    EXPECT_EQ(model.imageIndexForKey("x_PIC_5"), 5);
}

TEST(ContextModel, ASecondFillRebuildsThePictureList)
{
    ContextModel model;
    const QJsonObject reply { { "contentImages", QJsonArray { picture("a.jpg"), picture("b.jpg") } },
                              { "contentMaterialList", QJsonObject { { "vote_1", QJsonObject { { "id", 1 } } } } } };
    model.modelWithDict(reply);
    // The second reply replaces the picture list outright. It has no contentMaterialList, so
    // mediaDic is left as it was.
    model.modelWithDict(QJsonObject { { "contentImages", QJsonArray { picture("c.jpg") } } });
    EXPECT_EQ(model.normalImgArray, QStringList { "http://img.example/pics/2026/c.jpg" });
    EXPECT_EQ(model.picture("pic_1"), nullptr);
    EXPECT_TRUE(model.mediaDic.contains("vote_1")) << "a reply without media keeps the media it had";
}

struct HostileCase {
    const char *name;
    QByteArray json;
};

class ContextModelHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(ContextModelHostile, WrongKindsAreSkipped)
{
    ContextModel model;
    model.title = "kept";
    const QJsonDocument doc = QJsonDocument::fromJson(GetParam().json);
    // An array reply is passed on as an array value, so the not-an-object case really reaches
    // modelWithDict.
    model.modelWithDict(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()));
    EXPECT_TRUE(model.mediaDic.isEmpty());
    EXPECT_TRUE(model.listHost.isEmpty());
    // Bad or absent fields leave values set beforehand, such as title, untouched.
    EXPECT_EQ(model.title, "kept");
}

INSTANTIATE_TEST_SUITE_P(
    ContextModel, ContextModelHostile,
    ::testing::Values(HostileCase { "empty", "{}" }, HostileCase { "not_an_object", "[1,2]" },
                      HostileCase { "nulls", R"({"title":null,"indexPic":null,"contentMaterialList":null,"contentImages":null})" },
                      HostileCase { "wrong_types", R"({"contentMaterialList":[1],"contentImages":{"a":1},"indexPic":"x"})" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ContextModel, NoDetailObjectLeavesTheDefaultsAndNoDataDic)
{
    ContextModel model;
    // A null value is not an object, so no dataDic is stored and every default stays.
    model.modelWithDict(QJsonValue());
    EXPECT_FALSE(model.dataDic.has_value());
    EXPECT_TRUE(model.normalImgArray.isEmpty());
    EXPECT_TRUE(model.htmlPageContent.isEmpty());
}

TEST(ContextModel, PicturesOfTheWrongKindAreListedEmptyAndNumbersReadAsText)
{
    ContextModel model;
    // The number 5 still takes a slot in contentImages and is listed as an empty address. The
    // numeric id 3.0 reads as "3".
    model.modelWithDict(QJsonObject { { "contentImages", QJsonArray { 5, picture("a.jpg") } }, { "id", 3.0 },
                                      { "title", true } });
    EXPECT_EQ(model.normalImgArray.size(), 2);
    EXPECT_EQ(model.normalImgArray.first(), "");
    EXPECT_EQ(model.id_, "3");
}
