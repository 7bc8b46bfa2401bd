#pragma once

#include "shell/ScreenInterfaces.h"
#include "shell/StandInScreen.h"

// The pushed web page with its own tool sheet. A stand-in until its library is built: the top bar and the address it would load.
class OutLinkDetailViewController : public StandInScreen {
    Q_OBJECT
public:
    OutLinkDetailViewController() : StandInScreen(QStringLiteral("OutLinkDetailViewController")) {}

    QString outlinkUrl() const { return m_outlinkUrl; }
    void set_outlinkUrl(const QString &url) { m_outlinkUrl = url; }

private:
    QString m_outlinkUrl;
};
