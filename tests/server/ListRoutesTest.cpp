/*
 * Drives the sample server's list routes with a cpp-httplib client and checks the replies against
 * the module style files read from BV_PACKAGE_DIR. s_lists gives each list's module, optional
 * column and item count; listPath builds the address for a list, and pageData fetches one page and
 * expects code 0. The tests cover the column list, paging through from in steps of twenty, the
 * compData components that come only with the first page, empty replies for unknown lists, the
 * fields an item needs for its style, generated pictures of the asked size, and the failure
 * switches set on the server.
 */
#include "SampleServer.h"

#include "support/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtCore/QSizeF>
#include <QtCore/QStringList>
#include <QtGui/QImage>

#include <httplib.h>

#include <gtest/gtest.h>

#include <memory>

using namespace server;

namespace {

// First path segment of every list address; a later test shows that another value there gives the
// same list.
constexpr auto Guid = "bv-sample-guid-0001";

// One list the sample package shows: its page address (without paging) and its style file.
struct ListCase {
    const char *module;
    const char *column; // nullptr: a module without columns
    // Fixes the expected page sizes: 45 items give pages of 20, 20 and 5 and then an empty page.
    int size;
};

const ListCase s_lists[] = {
    { "1", "101", 45 }, { "1", "102", 25 }, { "1", "103", 25 }, { "1", "104", 25 },
    { "2", nullptr, 45 }, { "8", nullptr, 45 },
};

// Adds column_id and from as query parameters only when they are present, and a negative from
// leaves from out. Module 1, column 101, from 20 gives
// /bv-sample-guid-0001/1/listcontents?column_id=101&from=20, while module 2 with the default from
// gives no query at all.
std::string listPath(const ListCase &list, int from = -1)
{
    std::string path = std::string("/") + Guid + "/" + list.module + "/listcontents";
    std::string query;
    if (list.column)
        query += std::string("column_id=") + list.column;
    if (from >= 0)
        query += (query.empty() ? "" : "&") + std::string("from=") + std::to_string(from);
    return query.empty() ? path : path + "?" + query;
}

// Reads module_<module>_style.json from the package's ConfigureFiles folder; a missing file or bad
// JSON gives an empty object, which the components test catches through its non-empty assertion.
QJsonObject styleFile(const QString &module)
{
    QFile file(QStringLiteral(BV_PACKAGE_DIR "/ConfigureFiles/module_%1_style.json").arg(module));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Ids arrive either as JSON numbers or as strings; both turn into the same text, so 101 and "101"
// compare equal.
QString idText(const QJsonValue &value)
{
    return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
}

// The keys of the text and date cells of an "extendLayout".
QSet<QString> extensionKeys(const QJsonObject &style)
{
    QSet<QString> keys;
    const QJsonObject layout = style.value("extendLayout").toObject();
    // Walks the up and down rows and both the left and right cells of each row; only cells of type
    // 1 or 3 that have a non-empty key are kept, and the caller then looks each key up in the
    // item's extendValues.
    for (const char *part : { "up", "down" }) {
        for (const QJsonValue &row : layout.value(part).toArray()) {
            for (const char *side : { "left", "right" }) {
                for (const QJsonValue &cell : row.toObject().value(side).toArray()) {
                    const QJsonObject object = cell.toObject();
                    const int type = object.value("type").toInt();
                    if ((type == 1 || type == 3) && !object.value("key").toString().isEmpty())
                        keys.insert(object.value("key").toString());
                }
            }
        }
    }
    return keys;
}

// Badge id text -> the badge's configuration.
QHash<QString, QJsonObject> badges(const QJsonObject &style)
{
    QHash<QString, QJsonObject> found;
    const QJsonObject corners = style.value("corners").toObject();
    // Only keys that start with corner are badge entries; each is indexed by the text of its
    // superscript_id, so it matches the ids listed in an item's superscript_ids.
    for (const QString &name : corners.keys()) {
        if (name.startsWith("corner"))
            found.insert(idText(corners.value(name).toObject().value("superscript_id")), corners.value(name).toObject());
    }
    return found;
}

// What the app does with the picture parts: host + dir + "<2w>x<2h>/" + filepath + filename.
QString pictureUrl(const QJsonObject &picture, const QSizeF &points)
{
    // A side is doubled and written only when its whole part is positive; otherwise it is left
    // blank, so 320 by 0 points gives 640x/.
    auto side = [](double value) { return qint64(value) > 0 ? QString::number(qint64(value) * 2) : QString(); };
    const QString dir = picture.value("dir").toString();
    // Without a dir the host alone is the address, with no size part at all.
    if (dir.isEmpty())
        return picture.value("host").toString();
    // A null size (both sides zero) adds no size folder, so the picture keeps its stored size; 100
    // by 75 points gives 200x150/.
    const QString size = points.isNull() ? QString() : side(points.width()) + "x" + side(points.height()) + "/";
    return picture.value("host").toString() + dir + size + picture.value("filepath").toString()
        + picture.value("filename").toString();
}

class ListRoutesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server = std::make_unique<SampleServer>();
        ASSERT_GT(m_server->start(0), 0);
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server->port());
        m_client->set_read_timeout(10, 0);
    }

    QJsonObject get(const std::string &path)
    {
        const auto reply = m_client->Get(path);
        if (!reply || reply->status != 200)
            return {};
        return QJsonDocument::fromJson(QByteArray::fromStdString(reply->body)).object();
    }

    // EXPECT rather than ASSERT records a missing or non-zero code, together with the path, and
    // still returns the data, which is empty when the reply failed.
    QJsonObject pageData(const ListCase &list, int from = -1)
    {
        const QJsonObject envelope = get(listPath(list, from));
        EXPECT_EQ(envelope.value("code").toInt(-1), 0) << listPath(list, from);
        return envelope.value("data").toObject();
    }

    std::unique_ptr<SampleServer> m_server;
    std::unique_ptr<httplib::Client> m_client;
};

TEST_F(ListRoutesTest, ColumnsOfTheNewsModuleAndNoneForOtherModules)
{
    const QJsonObject news = get("/columns?module_id=1");
    EXPECT_EQ(news.value("code").toInt(-1), 0);
    // The default of x makes a missing msg fail; only a msg that is present and empty passes.
    EXPECT_EQ(news.value("msg").toString("x"), "");
    const QJsonArray columns = news.value("data").toArray();
    QStringList seen;
    for (const QJsonValue &column : columns)
        seen << idText(column.toObject().value("id")) + ":" + column.toObject().value("name").toString();
    EXPECT_EQ(seen, QStringList({ "101:推荐", "102:要闻", "103:本地", "104:科技" }));

    // Modules other than 1, an unknown module, an encoded path segment and a request with no
    // module at all must each still answer code 0 with an empty data array.
    for (const char *path : { "/columns?module_id=2", "/columns?module_id=8", "/columns?module_id=99",
                              "/columns?module_id=..%2Fcolumns", "/columns" }) {
        SCOPED_TRACE(path);
        const QJsonObject other = get(path);
        EXPECT_EQ(other.value("code").toInt(-1), 0);
        EXPECT_TRUE(other.value("data").isArray());
        EXPECT_TRUE(other.value("data").toArray().isEmpty());
    }
}

TEST_F(ListRoutesTest, PagesOfTwentyFollowFromUntilTheListRunsOut)
{
    for (const ListCase &list : s_lists) {
        SCOPED_TRACE(listPath(list));
        QList<QString> ids;
        int from = 0;
        QList<qsizetype> sizes;
        for (;;) {
            // An offset of 0 is sent with no from parameter, so the first request is the plain
            // default page.
            const QJsonArray page = pageData(list, from == 0 ? -1 : from).value("listData").toArray();
            sizes << page.size();
            for (const QJsonValue &item : page)
                ids << idText(item.toObject().value("id"));
            // Stops at the first empty page; the cap of six pages ends the loop if a list does not
            // run out.
            if (page.isEmpty() || sizes.size() > 5)
                break;
            from += int(page.size());
        }
        // 45 items give expected sizes 20, 20, 5 and a trailing 0; 25 items give 20, 5, 0.
        QList<qsizetype> expected;
        for (int left = list.size; left > 0; left -= 20)
            expected << qMin(left, 20);
        expected << 0;
        EXPECT_EQ(sizes, expected);
        // Exactly list.size distinct ids across the pages means the pages neither repeat nor skip
        // items.
        EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), list.size) << "ids repeat across pages";
    }

    // The next page starts at exactly the item the count names.
    const QJsonArray first = pageData(s_lists[0]).value("listData").toArray();
    const QJsonArray shifted = pageData(s_lists[0], 7).value("listData").toArray();
    ASSERT_EQ(shifted.size(), 20);
    EXPECT_EQ(shifted.at(0).toObject().value("id"), first.at(7).toObject().value("id"));
    EXPECT_EQ(pageData(s_lists[0], 44).value("listData").toArray().size(), 1);
}

TEST_F(ListRoutesTest, ComponentsOfTheStyleFileComeWithTheFirstPageOnly)
{
    for (const char *module : { "1", "2", "8" }) {
        SCOPED_TRACE(module);
        QStringList configured;
        for (const QJsonValue &component : styleFile(module).value("components").toArray())
            configured << idText(component.toObject().value("id"));
        ASSERT_FALSE(configured.isEmpty());

        // Module 1 is read through its column 101; modules 2 and 8 have no columns.
        const ListCase list { module, QString(module) == "1" ? "101" : nullptr, 45 };
        const QJsonObject first = pageData(list);
        ASSERT_TRUE(first.value("compData").isObject());
        QStringList keys = first.value("compData").toObject().keys();
        keys.sort();
        configured.sort();
        EXPECT_EQ(keys, configured);
        for (const QString &key : keys)
            EXPECT_FALSE(first.value("compData").toObject().value(key).toArray().isEmpty()) << key.toStdString();

        // An explicit from=0 still counts as the first page, while a later offset, or one at the
        // very end of the list, carries no compData.
        EXPECT_TRUE(pageData(list, 0).contains("compData"));
        EXPECT_FALSE(pageData(list, 20).contains("compData"));
        EXPECT_FALSE(pageData(list, 45).contains("compData"));
    }

    // In the first news column, component 11 holds five items and component 12 starts with a
    // styleType 5 entry that has three children; the picture test uses that entry too.
    const QJsonObject components = pageData(s_lists[0]).value("compData").toObject();
    EXPECT_EQ(components.value("11").toArray().size(), 5);
    const QJsonObject threePictures = components.value("12").toArray().at(0).toObject();
    EXPECT_EQ(threePictures.value("styleType").toInt(), 5);
    EXPECT_EQ(threePictures.value("childsData").toArray().size(), 3);
}

TEST_F(ListRoutesTest, UnknownListsAnswerAnEmptyListWithoutComponents)
{
    // An unknown module, an unknown column, a column of another module, an encoded path in
    // column_id and a non-numeric module must each give code 0, an empty listData and no compData.
    for (const char *path : { "/bv-sample-guid-0001/99/listcontents", "/bv-sample-guid-0001/1/listcontents?column_id=109",
                              "/bv-sample-guid-0001/2/listcontents?column_id=101",
                              "/bv-sample-guid-0001/1/listcontents?column_id=..%2F..%2Fmember%2Fmembers",
                              "/bv-sample-guid-0001/abc/listcontents?from=20" }) {
        SCOPED_TRACE(path);
        const QJsonObject envelope = get(path);
        EXPECT_EQ(envelope.value("code").toInt(-1), 0);
        const QJsonObject data = envelope.value("data").toObject();
        EXPECT_TRUE(data.value("listData").isArray());
        EXPECT_TRUE(data.value("listData").toArray().isEmpty());
        EXPECT_FALSE(data.contains("compData"));
    }

    // Before the app knows the columns it asks for the module without one: the first column answers.
    const QJsonObject withoutColumn = get("/any-guid/1/listcontents").value("data").toObject();
    // Comparing the whole data objects also shows that a different guid segment does not change
    // the reply.
    EXPECT_EQ(withoutColumn, pageData(s_lists[0]));
}

TEST_F(ListRoutesTest, ItemsCarryWhatTheStyleFilesShowAndRoute)
{
    // Across all lists, each of these content types must show up at least once; the check at the
    // end compares the kinds seen with this set.
    static const QSet<QString> s_kinds { "news", "livmedia", "tuji", "vote", "weather" };
    QSet<QString> allIds;
    QSet<QString> kindsSeen;
    for (const ListCase &list : s_lists) {
        SCOPED_TRACE(listPath(list));
        const QJsonObject style = styleFile(list.module);
        QList<QPair<QJsonObject, QJsonObject>> items; // item, its style
        // Pages are fetched by offset up to the list size, and every list item is paired with its
        // module's style file.
        for (int from = 0; from < list.size; from += 20) {
            for (const QJsonValue &item : pageData(list, from).value("listData").toArray())
                items.append({ item.toObject(), style });
        }
        const QJsonObject components = pageData(list).value("compData").toObject();
        // Component items are paired with their own component configuration instead; Slider
        // components are left out of these checks.
        for (const QJsonValue &component : style.value("components").toArray()) {
            const QJsonObject config = component.toObject();
            if (config.value("itemName").toString() == "Slider")
                continue;
            for (const QJsonValue &item : components.value(idText(config.value("id"))).toArray())
                items.append({ item.toObject(), config });
        }

        for (const auto &[item, itemStyle] : std::as_const(items)) {
            const QString id = idText(item.value("id"));
            SCOPED_TRACE(id.toStdString());
            EXPECT_TRUE(item.value("id").isDouble());
            // allIds spans every list and component, so the same id turning up anywhere in the
            // sample lists fails the test.
            EXPECT_FALSE(allIds.contains(id)) << "id used twice";
            allIds.insert(id);
            const QString kind = item.value("contentType").toString();
            EXPECT_TRUE(s_kinds.contains(kind));
            kindsSeen.insert(kind);
            EXPECT_FALSE(item.value("title").toString().isEmpty());
            EXPECT_TRUE(item.value("styleType").isDouble());
            const QJsonObject picture = item.value("indexPic").toObject();
            for (const char *part : { "host", "dir", "filepath", "filename", "width", "height" })
                EXPECT_TRUE(picture.contains(part)) << part;

            const QString outlink = item.value("outlink").toString();
            // Vote items route by contentSourceId and the others by their own id. An outlink under
            // the server's base URL is not checked; any other outlink must read kind#id#module,
            // such as news#<id>#1.
            const QString detailId = kind == "vote" ? idText(item.value("contentSourceId")) : id;
            if (!outlink.startsWith(m_server->baseUrl() + "/"))
                EXPECT_EQ(outlink, kind + "#" + detailId + "#" + list.module);

            const QJsonObject values = item.value("extendValues").toObject();
            for (const QString &key : extensionKeys(itemStyle))
                EXPECT_TRUE(values.contains(key)) << key.toStdString();

            const QHash<QString, QJsonObject> configured = badges(itemStyle);
            // superscript_ids is a comma list of badge ids, and each one must be configured in the
            // style. A badge without fixed text takes its text from its key, so that key must be
            // on the item or in its extendValues.
            for (const QString &badge : item.value("superscript_ids").toString().split(",", Qt::SkipEmptyParts)) {
                ASSERT_TRUE(configured.contains(badge)) << badge.toStdString();
                const QJsonObject config = configured.value(badge);
                const QString key = config.value("key").toString();
                if (config.value("text").toString().isEmpty() && !key.isEmpty())
                    EXPECT_TRUE(item.contains(key) || values.contains(key)) << key.toStdString();
            }
        }
    }
    EXPECT_EQ(kindsSeen, s_kinds);
}

TEST_F(ListRoutesTest, PictureAddressesResolveToImagesOfTheAskedSize)
{
    struct Case {
        ListCase list;
        const char *component; // nullptr: the main list
        QSizeF points;
        QSize expected;        // empty: the picture's stored size
    };
    // Sizes are in points and come back doubled: 100 by 75 gives 200x150. The case of 320 by 0
    // expects a 640x320 image, and 0 by 0 adds no size folder, so the picture's stored width and
    // height are expected.
    const Case cases[] = {
        { s_lists[0], nullptr, QSizeF(100, 75), QSize(200, 150) },
        { s_lists[4], nullptr, QSizeF(120, 68), QSize(240, 136) },
        { s_lists[5], nullptr, QSizeF(110, 80), QSize(220, 160) },
        { s_lists[0], "11", QSizeF(320, 0), QSize(640, 320) },
        { s_lists[5], "82", QSizeF(0, 0), QSize() },
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(listPath(test.list) + " " + (test.component ? test.component : "list"));
        const QJsonObject data = pageData(test.list);
        const QJsonArray items = test.component ? data.value("compData").toObject().value(test.component).toArray()
                                                : data.value("listData").toArray();
        ASSERT_FALSE(items.isEmpty());
        QSet<QString> fetched;
        for (const QJsonValue &item : items) {
            const QJsonObject picture = item.toObject().value("indexPic").toObject();
            const QString url = pictureUrl(picture, test.points);
            // Every picture must be served from the server's generated images; to fetch it, the
            // base URL is cut off and the rest is used as the path.
            ASSERT_TRUE(url.startsWith(m_server->baseUrl() + "/images/generated/")) << url.toStdString();
            // Items may share a picture, so each address is fetched only once.
            if (fetched.contains(url))
                continue;
            fetched.insert(url);
            SCOPED_TRACE(url.toStdString());
            const auto reply = m_client->Get(url.mid(m_server->baseUrl().size()).toStdString());
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->status, 200);
            const QImage image = QImage::fromData(QByteArray::fromStdString(reply->body));
            const QSize stored(picture.value("width").toInt(), picture.value("height").toInt());
            EXPECT_EQ(image.size(), test.expected.isEmpty() ? stored : test.expected);
        }
    }

    // The three children of the styleType 5 entry are pictures themselves; fetched at 100 by 75
    // points, each must come back as 200x150.
    const QJsonObject threePictures = pageData(s_lists[0]).value("compData").toObject().value("12").toArray().at(0).toObject();
    for (const QJsonValue &picture : threePictures.value("childsData").toArray()) {
        const QString url = pictureUrl(picture.toObject(), QSizeF(100, 75));
        const auto reply = m_client->Get(url.mid(m_server->baseUrl().size()).toStdString());
        ASSERT_TRUE(reply);
        EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(reply->body)).size(), QSize(200, 150));
    }
    // An unknown picture name and a width of 9000 must both answer 404.
    EXPECT_EQ(m_client->Get("/images/generated/200x150/kitten-640x320.jpg")->status, 404);
    EXPECT_EQ(m_client->Get("/images/generated/9000x150/photo-640x320.jpg")->status, 404);
}

TEST_F(ListRoutesTest, SwitchesApplyToTheListAddresses)
{
    const std::string page = "/bv-sample-guid-0001/1/listcontents?column_id=101&from=20";

    // The error switch is keyed on the path without its query, so the page with column_id and from
    // still gets code 7 and this message, while module 2's address is left alone.
    m_server->setErrorReply("/bv-sample-guid-0001/1/listcontents", 7, "栏目不存在");
    const QJsonObject refused = get(page);
    EXPECT_EQ(refused.value("code").toInt(), 7);
    EXPECT_EQ(refused.value("msg").toString(), "栏目不存在");
    EXPECT_EQ(get("/bv-sample-guid-0001/2/listcontents").value("code").toInt(-1), 0) << "another module is not switched";
    // Clearing the switches before setting the next one keeps them from stacking.
    m_server->resetSwitches();

    // The switch takes a pattern, so any module's list address matches and answers code 0 with an
    // empty data object.
    m_server->setEmptyData("/([^/]+)/([^/]+)/listcontents");
    const QJsonObject empty = get("/bv-sample-guid-0001/8/listcontents");
    EXPECT_EQ(empty.value("code").toInt(-1), 0);
    EXPECT_TRUE(empty.value("data").isObject());
    EXPECT_TRUE(empty.value("data").toObject().isEmpty());
    m_server->resetSwitches();

    // get hides non-200 replies, so the raw client is used to read the 503 status directly.
    m_server->setFailureStatus("/columns", 503);
    EXPECT_EQ(m_client->Get("/columns?module_id=1")->status, 503);
    m_server->resetSwitches();

    // The body sent back is not JSON at all, which the null document below shows.
    m_server->setMalformedBody("/bv-sample-guid-0001/1/listcontents");
    const auto malformed = m_client->Get(page);
    ASSERT_TRUE(malformed);
    EXPECT_TRUE(QJsonDocument::fromJson(QByteArray::fromStdString(malformed->body)).isNull());
    m_server->resetSwitches();

    // After the last reset the same page is served in full again: the 20 items from offset 20.
    EXPECT_EQ(get(page).value("data").toObject().value("listData").toArray().size(), 20);
}

} // namespace
