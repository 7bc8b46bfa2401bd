/*
 * Checks how WebUserAgent picks its default text: the fixed engine text when no provider is set, a
 * provider's answer asked for once and then kept, and the fallback text when the provider answers
 * empty.
 */
#include "platform/web/WebUserAgent.h"

#include <gtest/gtest.h>

using platform::WebUserAgent;

namespace {

class WebUserAgentTest : public ::testing::Test {
protected:
    // The provider is static state, so clearing it keeps one test's provider out of the next.
    void TearDown() override { WebUserAgent::setProvider(nullptr); }
};

} // namespace

TEST_F(WebUserAgentTest, WithoutAProviderAnswersTheFixedEngineText)
{
    WebUserAgent::setProvider(nullptr);
    EXPECT_EQ(WebUserAgent::defaultText(),
              "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) QtWebEngine/6.4.2 "
              "Chrome/102.0.5005.177 Safari/537.36");
}

TEST_F(WebUserAgentTest, ProviderIsAskedOnceAndTheTextKept)
{
    int asked = 0;
    WebUserAgent::setProvider([&] {
        ++asked;
        return QStringLiteral("Engine/1.0");
    });
    EXPECT_EQ(WebUserAgent::defaultText(), "Engine/1.0");
    EXPECT_EQ(WebUserAgent::defaultText(), "Engine/1.0");
    EXPECT_EQ(asked, 1);
}

TEST_F(WebUserAgentTest, EmptyProviderAnswerFallsBackToTheFixedText)
{
    WebUserAgent::setProvider([] { return QString(); });
    EXPECT_EQ(WebUserAgent::defaultText(), WebUserAgent::fallbackText());
}
