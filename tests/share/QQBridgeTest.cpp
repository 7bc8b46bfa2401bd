#include "share/sdkCall.h"

#include "shell/IncomingURLDispatcher.h"

#include "platform/View.h"
#include "platform/Application.h"
#include "platform/NotificationCenter.h"
#include "platform/vendor/TencentApi.h"

#include "support/screen/ScreenTest.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>

namespace {

using platform::vendor::QQApp;

// The bridge as the sign-in screens meet it: the QQ app answers through the incoming-URL road
// (here straight to the SDK's URL handler, as the application delegate hands it on).
class QQBridgeTest : public screentest::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        sdkCall::resetSDK();
        for (const QString &name : { sdkCall::kLoginSuccessed, sdkCall::kLoginFailed, sdkCall::kGetUserInfoResponse }) {
            m_tokens.push_back(platform::NotificationCenter::defaultCenter().addObserver(
                name, [this](const platform::Notification &n) {
                    m_posted << n.name;
                    m_senders << n.sender;
                    m_infos << n.userInfo;
                }));
        }
        m_delegate = std::make_unique<Forwarder>();
        platform::Application::shared().setDelegate(m_delegate.get());
    }
    void TearDown() override
    {
        m_tokens.clear();
        sdkCall::resetSDK();
        ScreenTest::TearDown();
    }

    struct Forwarder : platform::ApplicationDelegate {
        bool didFinishLaunching(const QVariantMap &) override { return true; }
        void didBecomeActive() override {}
        void willResignActive() override {}
        void willTerminate() override {}
        bool openURL(const QUrl &url) override { return platform::vendor::TencentOAuth::HandleOpenURL(url); }
    };

    std::unique_ptr<Forwarder> m_delegate;
    std::vector<platform::ObserverToken> m_tokens;
    QStringList m_posted;
    QList<const void *> m_senders;
    QList<QVariantMap> m_infos;
};

TEST_F(QQBridgeTest, OneBridgeWithOneAuthorisationObject)
{
    sdkCall &first = sdkCall::getinstance();
    platform::vendor::TencentOAuth *oauth = &first.oauth();
    EXPECT_EQ(&sdkCall::getinstance(), &first);
    EXPECT_EQ(&sdkCall::getinstance().oauth(), oauth);
    EXPECT_EQ(oauth->appId(), QStringLiteral("100000001"));
}

TEST_F(QQBridgeTest, SignInResultsArePostedWithTheBridgeAsSender)
{
    struct Case {
        const char *name;
        QQApp::Answer answer;
        QString posted;
    };
    const std::vector<Case> cases {
        { "success", QQApp::Answer::Success, sdkCall::kLoginSuccessed },
        { "cancel", QQApp::Answer::Cancel, sdkCall::kLoginFailed },
        { "failure", QQApp::Answer::Error, sdkCall::kLoginFailed },
        { "no network", QQApp::Answer::NoNetwork, sdkCall::kLoginFailed },
    };
    sdkCall &bridge = sdkCall::getinstance();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_posted.clear();
        m_senders.clear();
        ASSERT_TRUE(bridge.oauth().authorize({ QStringLiteral("get_user_info") }, false));
        ASSERT_TRUE(QQApp::shared().answerAuthorisation(c.answer, QStringLiteral("qq-token-1"), QStringLiteral("open-1")));
        EXPECT_EQ(m_posted, QStringList { c.posted });
        ASSERT_EQ(m_senders.size(), 1);
        EXPECT_EQ(m_senders[0], &bridge);
    }
    // The token never reaches the console.
    for (const QString &line : m_lines)
        EXPECT_FALSE(line.contains(QStringLiteral("qq-token-1"))) << line.toStdString();
}

TEST_F(QQBridgeTest, UserInformationComesUnderKResponseOnALaterTurn)
{
    sdkCall &bridge = sdkCall::getinstance();
    EXPECT_FALSE(bridge.oauth().getUserInfo());
    bridge.oauth().authorize({ QStringLiteral("get_user_info") }, false);
    QQApp::shared().answerAuthorisation(QQApp::Answer::Success);
    m_posted.clear();
    m_infos.clear();
    QQApp::shared().setUserInfo({ { QStringLiteral("ret"), 0 }, { QStringLiteral("nickname"), QStringLiteral("小Q") } });
    ASSERT_TRUE(bridge.oauth().getUserInfo());
    EXPECT_TRUE(m_posted.isEmpty());
    advance(0);
    ASSERT_EQ(m_posted, QStringList { sdkCall::kGetUserInfoResponse });
    const auto response = m_infos[0].value(QStringLiteral("kResponse")).value<platform::vendor::TencentApiResponse>();
    EXPECT_EQ(response.retCode, 0);
    EXPECT_EQ(response.jsonResponse.value(QStringLiteral("nickname")).toString(), QStringLiteral("小Q"));
}

TEST_F(QQBridgeTest, ResponsePicturesAreKeptFullSizeAndSmallUndecodableOnesSkipped)
{
    sdkCall &bridge = sdkCall::getinstance();
    QImage image(100, 50, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    bridge.addResponsePicture(png);
    bridge.addResponsePicture(QByteArray("not a picture"));
    bridge.addResponsePicture(QByteArray());
    ASSERT_EQ(bridge.photos().size(), 1);
    EXPECT_EQ(bridge.photos()[0].size(), QSize(100, 50));
    EXPECT_EQ(bridge.thumbPhotos()[0].size(), QSize(40, 20));
}

} // namespace
