#pragma once

#include "community/CommunityFeed.h"
#include "community/sectionModel.h"

#include "shell/ScreenInterfaces.h"
#include "shell/StandInScreen.h"

#include <QtCore/QList>
#include <QtCore/QString>

// The feed of one community section. A stand-in until it is built: the module's top bar and the
// screen's name, holding what it was opened with.
class ModeListViewController : public StandInScreen {
    Q_OBJECT
public:
    explicit ModeListViewController(const SectionFeedScreen &opened = {})
        : StandInScreen(QStringLiteral("ModeListViewController"))
    {
        setSectionId(opened.sectionId);
        setSectionName(opened.sectionName);
        setModeInfoArray(communityfeed::sectionsFromData(opened.modeInfoArray));
    }

    QString sectionId() const { return m_sectionId; }
    void setSectionId(const QString &sectionId) { m_sectionId = sectionId; }
    QString sectionName() const { return m_sectionName; }
    void setSectionName(const QString &sectionName) { m_sectionName = sectionName; }
    QList<sectionModel> modeInfoArray() const { return m_modeInfoArray; }
    void setModeInfoArray(const QList<sectionModel> &sections) { m_modeInfoArray = sections; }

private:
    QString m_sectionId;
    QString m_sectionName;
    QList<sectionModel> m_modeInfoArray;
};
