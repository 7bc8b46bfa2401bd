/*
 * Starts a SampleServer on a free port for each test and drives its group routes over HTTP with a
 * cpp-httplib client, reading the code, msg and data of each JSON reply. The fixture's post and
 * get helpers turn a failed request or a non-200 status into an empty object, so a server that
 * does not answer shows up as code 0 and an empty message. The first test sends one refused
 * request per case and then uses members and getgroupinfo to check that group 9101 kept its
 * members and name. The second creates a group and takes it through a rename, a picture upload,
 * membership changes and a hand-over when the manager quits.
 */
#include "SampleServer.h"
#include "ServerState.h"

#include <QtCore/QBuffer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QImage>

#include <httplib.h>

#include <gtest/gtest.h>

#include <memory>

using namespace server;

namespace {

// The sample members' access tokens (server/data/member/members.json). 1001 manages the group
// 9101 of 1001, 1002 and 1003; 9001 and 9002 are system groups.
const std::string kLin = "tok-1001-6f1c9a7e2b4d";
const std::string kZhou = "tok-1002-83d0b5c1e9fa";
const std::string kSu = "tok-1003-2a7e44c0d913";

// The group routes without a chat server (nothing to mirror): who may do what, and what the
// state keeps.
class GroupRoutesTest : public ::testing::Test {
protected:
    // Port 0 lets start pick a free port; ASSERT_GT ends SetUp when start returns 0 or less, and
    // gtest then skips the test body instead of running it against a server that is not listening.
    void SetUp() override
    {
        m_server = std::make_unique<SampleServer>();
        ASSERT_GT(m_server->start(0), 0);
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server->port());
        // A ten-second read timeout makes a stuck route fail its request rather than hang the
        // whole test run.
        m_client->set_read_timeout(10, 0);
    }

    // Each test gets a new SampleServer instance from SetUp, and this stops it once the test ends.
    void TearDown() override { m_server->stop(); }

    QJsonObject post(const std::string &path, const httplib::Params &form)
    {
        return parse(m_client->Post(path, form));
    }

    QJsonObject get(const std::string &path) { return parse(m_client->Get(path)); }

    // A null result (no connection) or any status other than 200 gives an empty object, whose code
    // reads as 0 and msg as empty; a body that is not a JSON object also ends up as an empty
    // object.
    static QJsonObject parse(const httplib::Result &reply)
    {
        if (!reply || reply->status != 200)
            return {};
        return QJsonDocument::fromJson(QByteArray::fromStdString(reply->body)).object();
    }

    // Collects the userId of each entry in data.users from /group/detail in reply order, asking
    // with the 1001 token, so callers can compare the order as well as the set.
    QStringList members(const QString &groupId)
    {
        QStringList ids;
        const QJsonObject detail = post("/group/detail", { { "accessToken", kLin }, { "groupId", groupId.toStdString() } });
        for (const QJsonValue &user : detail.value("data").toObject().value("users").toArray())
            ids << user.toObject().value("userId").toString();
        return ids;
    }

    std::unique_ptr<SampleServer> m_server;
    std::unique_ptr<httplib::Client> m_client;
};

// Every case must come back with exactly its own code and message; the rows cover missing and
// unknown tokens, acting for another user, the missing chat server, bad create input, system
// groups and manager-only edits.
TEST_F(GroupRoutesTest, EachRequestIsTheSignedInMembersAndEditsAreTheManagers)
{
    const struct {
        const char *name;
        std::string path;
        httplib::Params form;
        int code;
        QString msg;
    } cases[] = {
        { "no token", "/group/detail", { { "groupId", "9101" } }, 1, QStringLiteral("请先登录") },
        { "unknown token", "/group/getToken", { { "accessToken", "tok-x" }, { "userId", "1001" } }, 1, QStringLiteral("请先登录") },
        { "another member's token", "/group/getToken", { { "accessToken", kZhou }, { "userId", "1001" } }, 3, QStringLiteral("参数错误") },
        { "no chat server", "/group/getToken", { { "accessToken", kLin }, { "userId", "1001" } }, 5, QStringLiteral("聊天服务暂不可用") },
        { "creator not the caller", "/group/create", { { "accessToken", kZhou }, { "createUid", "1001" }, { "userId", "1001,1002" } },
          3, QStringLiteral("参数错误") },
        { "alone", "/group/create", { { "accessToken", kLin }, { "createUid", "1001" }, { "userId", "1001" } }, 4,
          QStringLiteral("请选择群成员") },
        { "unknown member", "/group/create", { { "accessToken", kLin }, { "createUid", "1001" }, { "userId", "1001,abc" } }, 4,
          QStringLiteral("成员不存在") },
        { "unknown group", "/group/detail", { { "accessToken", kLin }, { "groupId", "../9101" } }, 2, QStringLiteral("群组不存在") },
        { "add to a system group", "/group/addgroupuser", { { "accessToken", kLin }, { "groupId", "9001" }, { "userId", "1002" } }, 6,
          QStringLiteral("系统群组不能添加成员") },
        { "remove by a member", "/group/removegroupuser", { { "accessToken", kZhou }, { "groupId", "9101" }, { "userId", "1003" } }, 8,
          QStringLiteral("只有群主可以移除成员") },
        { "rename by a member", "/group/edit", { { "accessToken", kSu }, { "groupId", "9101" }, { "groupName", "x" } }, 8,
          QStringLiteral("只有群主可以修改群信息") },
        { "rename to blanks", "/group/edit", { { "accessToken", kLin }, { "groupId", "9101" }, { "groupName", "  " } }, 9,
          QStringLiteral("群名称长度不正确") },
        { "quit for another", "/group/quit", { { "accessToken", kZhou }, { "groupId", "9101" }, { "userId", "1003" } }, 3,
          QStringLiteral("参数错误") },
        { "nickname too long", "/group/groupuser/edit",
          { { "accessToken", kZhou }, { "groupId", "9101" }, { "userName", "一二三四五六七八九十一二三四五六" } }, 9,
          QStringLiteral("群昵称长度不正确") },
        { "save with another func", "/group/savechattinggroup", { { "accessToken", kZhou }, { "groupId", "9101" }, { "func", "x" } }, 3,
          QStringLiteral("参数错误") },
    };
    // SCOPED_TRACE adds the case name to any failure in this iteration, so the failing row can be
    // told apart.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject reply = post(c.path, c.form);
        EXPECT_EQ(reply.value("code").toInt(), c.code);
        EXPECT_EQ(reply.value("msg").toString(), c.msg);
    }
    // Nothing changed.
    EXPECT_EQ(members("9101"), QStringList({ "1001", "1002", "1003" }));
    // getgroupinfo takes the group id in the path and no token; a rename that slipped through
    // would show here even though the member list is unchanged.
    EXPECT_EQ(get("/group/getgroupinfo/9101").value("data").toObject().value("groupName").toString(), QStringLiteral("周末徒步群"));
}

TEST_F(GroupRoutesTest, TheManagerEditsAndTheMembersComeAndGo)
{
    // A new group: the creator first, then the others once each.
    const QJsonObject created = post("/group/create", { { "accessToken", kZhou }, { "createUid", "1002" },
                                                        { "userId", "1003,1002,1003" }, { "groupName", QStringLiteral("周禾,苏婉,").toStdString() } });
    // The userId list names the creator 1002 and repeats 1003, yet the members come back as 1002
    // then 1003. ASSERT stops the test here because every later step needs the new group's id.
    ASSERT_EQ(created.value("code").toInt(), 0);
    // The id arrives as a JSON number and is turned into text for the later paths and forms; 9201
    // is the id expected for the first group created on a new server.
    const QString id = QString::number(created.value("data").toObject().value("id").toInteger());
    EXPECT_EQ(id, "9201");
    EXPECT_EQ(members(id), QStringList({ "1002", "1003" }));

    // The manager renames it and gives it a picture; the information source sees both.
    EXPECT_EQ(post("/group/edit", { { "accessToken", kZhou }, { "groupId", id.toStdString() }, { "groupName", "山友" } }).value("code").toInt(), 0);
    // An 8x8 PNG is built in memory, so the stored picture can later be compared byte for byte
    // with what was uploaded.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // In the multipart items the text fields have no filename or content type, while the avatar
    // part carries the PNG bytes as a file named a.png.
    httplib::MultipartFormDataItems form { { "accessToken", kZhou, "", "" },
                                           { "groupId", id.toStdString(), "", "" },
                                           { "avatar", png.toStdString(), "a.png", "image/png" } };
    EXPECT_EQ(parse(m_client->Post("/group/edit", form)).value("code").toInt(), 0);
    const QJsonObject info = get("/group/getgroupinfo/" + id.toStdString()).value("data").toObject();
    EXPECT_EQ(info.value("groupName").toString(), QStringLiteral("山友"));
    const QJsonObject avatar = info.value("avatar").toObject();
    // The avatar is given as host plus filename; cutting off the server's base URL leaves a path
    // that the same client can fetch.
    const httplib::Result picture = m_client->Get(
        (avatar.value("host").toString() + avatar.value("filename").toString()).mid(m_server->baseUrl().size()).toStdString());
    ASSERT_TRUE(picture);
    EXPECT_EQ(QByteArray::fromStdString(picture->body), png);

    // A member adds 1001, names themself in the group, saves it; the manager removes 1003.
    EXPECT_EQ(post("/group/addgroupuser", { { "accessToken", kSu }, { "groupId", id.toStdString() }, { "userId", "1001" } })
                  .value("code").toInt(), 0);
    EXPECT_EQ(post("/group/groupuser/edit", { { "accessToken", kLin }, { "groupId", id.toStdString() }, { "userName", "林老师" } })
                  .value("code").toInt(), 0);
    EXPECT_EQ(post("/group/savechattinggroup", { { "accessToken", kLin }, { "groupId", id.toStdString() }, { "func", "create" } })
                  .value("code").toInt(), 0);
    // getdiscussgroup takes the user id in the path; 9101 comes first and the group saved just
    // above follows it.
    const QJsonArray saved = get("/group/getdiscussgroup/" + kLin).value("data").toArray();
    QStringList savedIds;
    for (const QJsonValue &group : saved)
        savedIds << group.toObject().value("id").toString();
    EXPECT_EQ(savedIds, QStringList({ "9101", id }));
    EXPECT_EQ(post("/group/removegroupuser", { { "accessToken", kZhou }, { "groupId", id.toStdString() }, { "userId", "1003" } })
                  .value("code").toInt(), 0);
    // With 1003 removed, the creator 1002 stays first and 1001, added later, follows.
    EXPECT_EQ(members(id), QStringList({ "1002", "1001" }));
    const QJsonArray users = post("/group/detail", { { "accessToken", kLin }, { "groupId", id.toStdString() } })
                                 .value("data").toObject().value("users").toArray();
    // Index 1 is 1001 by the order checked just above, so this reads the group nickname set
    // earlier.
    EXPECT_EQ(users.at(1).toObject().value("userName").toString(), QStringLiteral("林老师"));

    // The manager leaves: the next member manages the group.
    EXPECT_EQ(post("/group/quit", { { "accessToken", kZhou }, { "groupId", id.toStdString() }, { "userId", "1002" } }).value("code").toInt(), 0);
    // The rename by 1001 passes only because 1001, the next member after 1002, took over as
    // manager when 1002 quit.
    EXPECT_EQ(post("/group/edit", { { "accessToken", kLin }, { "groupId", id.toStdString() }, { "groupName", "新名" } }).value("code").toInt(), 0);
    // The address book's system groups follow the membership.
    EXPECT_EQ(post("/group/join", { { "accessToken", kSu }, { "groupId", "9001" }, { "userId", "1003" } }).value("code").toInt(), 0);
    // state() is read directly: the object it holds for groupMembers and 9001 must now have the
    // key 1003.
    EXPECT_TRUE(m_server->state().value("groupMembers", "9001").toObject().contains("1003"));
}

} // namespace
