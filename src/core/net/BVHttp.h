#pragma once

#include <QtCore/QString>

// Endpoint addresses of the content server: the configured client API base plus a fixed path,
// or a service address configured in full, completed with the content API's identification
// parameters. Nothing is cached: each call reads the configuration again.
class BVHttp {
public:
    // The configured address api[urlType][urlSubType] + "&appid=..&appkey=.." (and "&sort_id=.."
    // for "seekHelp"); "" with a console line when the configuration lacks it.
    static QString getHttpUrlWithUrlType(const QString &urlType, const QString &urlSubType,
                                         const QString &moduleId = QString());
    static QString getHttpNewSqUrl();
    static QString getHttpListUrl();
    static QString getHttpListColumnUrl();
    static QString getHttpDetailUrl();
    static QString getHttpCommentUrl();
    static QString getHttpVoteUrl();
    static QString getHttpAppkUrl();
    static QString getHttpVipUrl();
    static QString getMainUISliderUrl();
    static QString getHttpRegisterDeviceInfoUrl();
    static QString getHttpStatisticsAppUrl();
    static QString getHttpBgImageUrl();
    static QString getHttpIMUrl();
    static QString getHttpGroupList();
    static QString getJoinGroupList();
    static QString getHttpQuitGroup();
    static QString getHttpGroupDetail();

    // The client API base ("api" -> "clientApi"); "(null)" when absent, as the "%@" form gives.
    static QString clientApiBase();

    // The content API's identification, read from the package setting content_api.json
    // ({"appid": .., "appkey": ..}); the program itself holds no key.
    static QString contentAppId();
    static QString contentAppKey();
};
