#pragma once

#include "community/common/CommunityCellKit.h"
#include "community/feed/helpData.h"
#include "community/detail/helpDetailData.h"

#include "platform/device/Device.h"
#include "platform/navigation/ViewController.h"
#include "platform/text/Font.h"
#include "platform/views/View.h"

#include "support/screen/ScreenTest.h"

#include "CommunityStore.h"
#include "ServerRequest.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace communitytest {

inline QJsonObject jsonObject(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Cell tests against the in-process sample server: its community fixtures read straight from its
// store (pictures pointing at it), the screen width set per test, cells shown in a window to be
// tapped through hit testing.
class CellTest : public screentest::ScreenTest {
protected:
    void useWidth(double width) { platform::Device::current().setScreenSize(QSizeF(width, 667)); }

    server::CommunityStore &store()
    {
        server::ServerRequest request;
        request.baseUrl = m_server->baseUrl();
        request.dataDir = m_server->dataDir();
        server::CommunityStore &community = m_server->state().community();
        community.seedIfNeeded(request);
        return community;
    }

    // The first `pages` pages of the home feed in last-reply order, as a visitor gets them.
    QList<helpData> feedPosts(int pages = 4)
    {
        QList<helpData> posts;
        for (int page = 0; page < pages; ++page) {
            const QJsonObject data = store().feedPage(server::CommunityStore::Order::LastReply, std::nullopt,
                                                      page * server::CommunityStore::PageSize, std::nullopt);
            for (const QJsonValue &value : data.value(QStringLiteral("content")).toArray()) {
                helpData post;
                post.modelWithDictionary(value.toObject());
                posts.append(post);
            }
        }
        return posts;
    }

    helpData feedPost(int id)
    {
        for (const helpData &post : feedPosts(5)) {
            if (post.sqTextId == QString::number(id))
                return post;
        }
        ADD_FAILURE() << "no fixture post " << id;
        return helpData();
    }

    helpDetailData detailPost(int id)
    {
        helpDetailData post;
        const std::optional<QJsonObject> object = store().postDetail(id, std::nullopt);
        EXPECT_TRUE(object.has_value()) << id;
        if (object)
            post.detailModelWithDictionary(*object);
        return post;
    }

    // A tall window with a plain screen holding `view` 100 points down, below any bar.
    void showInWindow(ui::View *view)
    {
        m_windowSize = QSizeF(platform::Device::current().screenSize().width(), 1200);
        auto *screen = show(new ui::ViewController());
        view->setFrame(view->frame().translated(0, 100));
        screen->view()->addSubview(view);
        advance(0);
        window()->layoutIfNeeded();
    }
};

} // namespace communitytest
