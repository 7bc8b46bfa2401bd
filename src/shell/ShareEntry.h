#pragma once

#include "shell/SharePanel.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>

class QObject;

// A screen's share entry point: it makes the share panel (through ShellServices) with the
// platforms this build is configured and able to use, and owns the last panel it made, so a
// hidden panel still hears the results of the road it started until the next one is made or the
// entry ends.
class ShareEntry {
public:
    // `shareDelegate` is the screen the panel reports to.
    explicit ShareEntry(QObject *shareDelegate) : m_shareDelegate(shareDelegate) {}
    ~ShareEntry() { release(); }
    ShareEntry(const ShareEntry &) = delete;
    ShareEntry &operator=(const ShareEntry &) = delete;

    // The platform mask: mail and SMS always, Sina Weibo with its keys, WeChat and QQ with their
    // keys and their apps installed.
    static quint8 platformMask();
    // Drops the last panel and shows a new one with these texts; the image is a picture, the
    // text of a picture address (set when it arrives) or nothing.
    SharePanel *show(const QString &title, const QString &brief, const QString &url, const QVariant &image);
    // Hides the panel (it stays the entry's).
    void hide();
    // Deletes the last panel (its observers and road callbacks end with it).
    void release();
    SharePanel *panel() const { return m_panel.data(); }

private:
    QObject *m_shareDelegate;
    QPointer<SharePanel> m_panel;
};
