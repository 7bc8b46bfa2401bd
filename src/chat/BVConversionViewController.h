#pragma once

#include "shell/ScreenInterfaces.h"
#include "shell/StandInScreen.h"

// One private or group conversation. A stand-in until the conversation screen is built: the top
// bar and the screen's name, with the conversation it stands for.
class BVConversionViewController : public StandInScreen {
    Q_OBJECT
public:
    explicit BVConversionViewController(const ConversationScreen &conversation = {})
        : StandInScreen(QStringLiteral("BVConversionViewController"))
        , m_targetId(conversation.targetId)
        , m_conversationType(conversation.conversationType)
    {
    }

    // The partner's member id (type 1, private) or the group id (type 3, group).
    QString targetId() const { return m_targetId; }
    void setTargetId(const QString &targetId) { m_targetId = targetId; }
    int conversationType() const { return m_conversationType; }
    void setConversationType(int type) { m_conversationType = type; }

private:
    QString m_targetId;
    int m_conversationType { 1 };
};
