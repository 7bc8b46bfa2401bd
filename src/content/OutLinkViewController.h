#pragma once

#include "shell/ScreenInterfaces.h"
#include "shell/StandInScreen.h"

// The web page screen of an "h5" module or of a link opened as a plain page. A stand-in until its library is built: the top bar and the address it would load.
class OutLinkViewController : public StandInScreen {
    Q_OBJECT
public:
    OutLinkViewController() : StandInScreen(QStringLiteral("OutLinkViewController")) {}

    QString outlinkUrl() const { return m_outlinkUrl; }
    void set_outlinkUrl(const QString &url) { m_outlinkUrl = url; }
    bool isModuleView() const { return m_isModuleView; }
    void setIsModuleView(bool isModuleView) { m_isModuleView = isModuleView; }

private:
    QString m_outlinkUrl;
    bool m_isModuleView { false };
};
