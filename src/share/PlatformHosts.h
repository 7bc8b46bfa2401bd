#pragma once

#include <QtCore/QString>

// The outside platforms' addresses, from the package setting platform_hosts.json: the Sina
// Weibo open API base and API host, the WeChat API base, the QZone base and its default
// redirect, the QQ portal and the App Store link. A missing address is the empty text; its
// callers then send nothing and say so on the console.
class PlatformHosts {
public:
    static QString sinaWeiboOpenApiBase();
    static QString sinaWeiboApiBase();
    static QString weChatApiBase();
    static QString qzoneBase();
    static QString qzoneRedirect();
    static QString qqPortal();
    static QString appStore();

    // The named address, or the empty text after the console line "<name> 地址未配置".
    static QString address(const QString &name);
};
