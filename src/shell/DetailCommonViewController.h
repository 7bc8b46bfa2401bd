#pragma once

#include "shell/QBCommonViewController.h"

#include "core/net/HttpTransfer.h"

// The base of every content-detail screen: the content id and the module it belongs to, set by
// whoever opens the screen before its view loads.
class DetailCommonViewController : public QBCommonViewController {
    Q_OBJECT
public:
    DetailCommonViewController() = default;

    QString detailIdStr() const { return m_detailIdStr; }
    void setDetailIdStr(const QString &detailIdStr) { m_detailIdStr = detailIdStr; }
    QString moduleId() const { return m_moduleId; }
    void setModuleId(const QString &moduleId) { m_moduleId = moduleId; }

protected:
    // The detail's page colour and the module's top bar, coloured and titled by the module.
    void configureDetailTop();
    // A reply has come: the loading marks go; a transport failure shows the network alert and the
    // failure mark, and answers true.
    bool replyFailedInTransport(const HttpError &error);

private:
    QString m_detailIdStr;
    QString m_moduleId;
};
