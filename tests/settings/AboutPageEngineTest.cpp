// The about page on the real web engine: the server's page loads with its script kept from
// running.

#include "SettingsScreenTest.h"

#include "settings/AboutUsViewController.h"

#include "platform/web/WebPage.h"
#include "platform/web/WebView.h"

#include <QtWidgets/QWidget>

namespace {

using settingstest::SettingsScreenTest;

class AboutPageEngineTest : public SettingsScreenTest {};

TEST_F(AboutPageEngineTest, ThePageLoadsAndItsScriptDoesNotRun)
{
    auto *about = push<AboutUsViewController>(new AboutUsViewController);
    ui::WebView *web = about->webView();
    ASSERT_NE(web, nullptr);
    ASSERT_TRUE(waitFor([&] { return !web->loadedPageUrl().isEmpty() && !web->isLoading() && !web->url().isEmpty(); }, 30000));
    QWidget *view = web->page().widget();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitFor([&] { return !view->property("title").toString().isEmpty(); }, 10000));
    drain();
    // The page's own title; its script would have replaced it.
    EXPECT_EQ(view->property("title").toString(), QStringLiteral("关于我们"));
    EXPECT_FALSE(web->scriptsEnabled());
}

} // namespace
