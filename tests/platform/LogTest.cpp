/*
 * Checks that Log::line masks secrets before they reach the sink. This covers the values of token,
 * password and key parameters in query strings, JSON and key = value dumps, plus values registered
 * at run time. Each test installs a sink that collects lines, and printed() sends one line and
 * returns what came out.
 */
#include "platform/runtime/Log.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

using platform::Log;

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::setSink([this](const QString &line) { m_lines.append(line); });
    }
    // Removing the sink keeps later logging from writing into this destroyed fixture's list.
    void TearDown() override { Log::setSink(nullptr); }

    QString printed(const QString &text)
    {
        m_lines.clear();
        Log::line(text);
        // value(0) gives an empty string when nothing was printed, so a dropped line fails the
        // comparison instead of reading out of range.
        return m_lines.value(0);
    }

    QStringList m_lines;
};

} // namespace

TEST_F(LogTest, SecretParameterValuesNeverReachTheOutput)
{
    struct Case { const char *input; const char *secret; const char *kept; };
    // Each row names one secret that must vanish and a nearby fragment that must survive, so
    // masking that swallows the whole line also fails. The repeated POST row checks both secrets
    // of a single line.
    const Case cases[] = {
        { "GET http://127.0.0.1/api/member?accessToken=tokVALUE1&id=5", "tokVALUE1", "id=5" },
        { "POST body: token=tokVALUE2&password=pwVALUE3&name=li", "tokVALUE2", "name=li" },
        { "POST body: token=tokVALUE2&password=pwVALUE3&name=li", "pwVALUE3", "name=li" },
        { "reply {\"code\":0,\"data\":{\"accessToken\":\"tokVALUE4\",\"memberId\":7}}", "tokVALUE4", "\"memberId\":7" },
        { "{\"im_token\": \"tokVALUE5\", \"nick\": \"a\"}", "tokVALUE5", "\"nick\": \"a\"" },
        { "{\n    accessToken = tokVALUE6;\n    memberId = 7;\n}", "tokVALUE6", "memberId = 7;" },
        { "{\n    password = \"pw VALUE7\";\n}", "VALUE7", "password" },
        { "params (AccessToken=tokVALUE8, page=2)", "tokVALUE8", "page=2" },
        { "appkey=keyVALUE9;app_key=keyVALUE10", "VALUE", "appkey=" },
        { "POST /mobile/register?debug=1&deviceToken=devVALUE11&pushToken=pushVALUE12", "VALUE1", "debug=1" },
    };
    for (const Case &c : cases) {
        const QString line = printed(QString::fromUtf8(c.input));
        EXPECT_FALSE(line.contains(QString::fromUtf8(c.secret))) << line.toStdString();
        EXPECT_TRUE(line.contains(QLatin1String("***"))) << line.toStdString();
        EXPECT_TRUE(line.contains(QString::fromUtf8(c.kept))) << line.toStdString();
    }
}

TEST_F(LogTest, RegisteredSecretValuesAreHiddenAnywhere)
{
    Log::addSecretValue(QStringLiteral("Zq81-member-token"));
    EXPECT_EQ(printed(QStringLiteral("cache key /list/Zq81-member-token/1")), "cache key /list/***/1");
    Log::removeSecretValue(QStringLiteral("Zq81-member-token"));
    EXPECT_EQ(printed(QStringLiteral("value Zq81-member-token")), "value Zq81-member-token");
}

TEST_F(LogTest, ShortRegisteredValuesDoNotMaskOrdinaryText)
{
    // A one-character registered value would mask ordinary words, so the log must leave it alone
    // and print the line unchanged.
    Log::addSecretValue(QStringLiteral("a"));
    EXPECT_EQ(printed(QStringLiteral("a banana")), "a banana");
}

TEST_F(LogTest, OrdinaryLinesAreUnchanged)
{
    // "tokens" and "id=" look like secret names but are not, so nothing here is masked.
    const QString text = QStringLiteral("加载完成 tokens left: 3, id=5&page=2");
    EXPECT_EQ(printed(text), text);
}
