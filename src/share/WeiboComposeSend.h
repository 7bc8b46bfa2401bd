#pragma once

#include "share/SinaWeiboRequest.h"
#include "share/TencentZoneOAuth.h"
#include "share/WeiboComposeRules.h"

#include "platform/runtime/Scheduler.h"

#include <QtGui/QImage>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class ShareLocationView;
class SinaWeibo;

// What both weibo compose sheets do once their views are built: one post at a time behind a
// 2-second re-send guard, the Sina Weibo status or the QZone share chosen by the platform's name,
// the outcome's notice and the close a second later, and the location switch with its place.
// It is the delegate of the sheet's Sina Weibo requests and of its QZone client; the sheet says
// through `Sheet` how it shows its notices, closes and redraws its location row.
class WeiboComposeSend : public SinaWeiboRequestDelegate, public TencentZoneSessionDelegate {
public:
    struct Sheet {
        std::function<void()> hideProgress;
        std::function<void(const QString &title)> notice;
        std::function<void()> close;
        std::function<void()> refreshLocation;
    };
    // What a status post carries; the text is asked for only when a status is sent.
    struct Post {
        QString platInfo;
        std::function<QString()> status;
        QImage picture;
        QString brief;
        QString shareUrl;
        bool fullScreen { false };
    };

    // `owner` bounds every delayed step: nothing runs once it is gone.
    WeiboComposeSend(QObject *owner, Sheet sheet);
    ~WeiboComposeSend() override;

    // False while a post is in flight or within 2 s of the last accepted tap; otherwise arms the
    // guard and takes the tap.
    bool takeTap();
    // Sends `post` by its platform: none or an unknown one only logs and hides the progress;
    // `beforeSend` runs once a known platform is chosen.
    void send(const Post &post, const std::function<void()> &beforeSend = {});
    bool isPosting() const { return m_posting; }

    // The shared Sina Weibo client, told whether the post comes from a full-screen sheet.
    static SinaWeibo *sinaWeibo(bool fullScreen);
    TencentZoneOAuth *tencentOAuth();
    TencentZoneOAuth *existingTencentOAuth() const { return m_tencentOAuth.get(); }

    // The answers of the status request and of the QZone share.
    void requestDidFinishLoadingWithResult(SinaWeiboRequest &request, const QJsonValue &result,
                                           const QByteArray &raw) override;
    void requestDidFailWithError(SinaWeiboRequest *request, const HttpError &error) override;
    void addShareResponse(const TencentApiCallResponse &response) override;

    // Location.
    bool hasLocation() const { return m_hasLocation; }
    platform::Coordinate coordinate() const { return m_coordinate; }
    // The place a status carries: only with the switch on and a fix.
    std::optional<platform::Coordinate> place() const;
    ShareLocator &locator() { return m_locator; }
    void locateCompleted();
    void locateFailed();
    // The switch: on starts locating, off forgets the place and stops.
    void toggleLocation(ShareLocationView &row);
    // Sets the row's icon and text; true when it shows a place (the sheet then lays the text
    // out), false turns the switch off.
    bool refreshLocationRow(ShareLocationView &row);

private:
    void sendStatus(const Post &post);
    void statusFailed();
    void sendQZoneShare(const Post &post);
    void closeSoon();

    QPointer<QObject> m_owner;
    Sheet m_sheet;
    bool m_posting { false };
    platform::ScheduledHandle m_touchTimer;
    std::unique_ptr<TencentZoneOAuth> m_tencentOAuth;

    bool m_hasLocation { false };
    platform::Coordinate m_coordinate;
    ShareLocator m_locator;
};
