#pragma once

#include "platform/runtime/WeakSlot.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <functional>
#include <optional>

// What a screen of another library takes from its opener, beyond the module, item and address
// of its route: one parameter set per screen, carried by ScreenRoute::parameters and read by the
// screen's factory (route.parametersAs<LoginScreen>()).

// A web page screen: whether it is a module (tab) page; unset leaves the screen's own default.
struct OutLinkScreen {
    std::optional<bool> isModuleView;
};

// The sign-in screen: what runs after a successful social sign-in, and whether that block does
// the navigation itself (`onlyPush`).
struct LoginScreen {
    std::function<void()> loginCompletedBlock;
    bool onlyPush { false };
};

// The city search: opened because no city is saved.
struct CitySearchScreen {
    bool notFromWeather { false };
};

// The settings screen, made for a view scale (1.0: the full width).
struct ViewScaleScreen {
    double viewScale { 1.0 };
};

// The report form: the kind (0 help post, 1 comment on a help post, 2 comment on an article,
// 3 member, 4 chat group) and what the kind reports; the opener's module id goes in the route's
// module (ScreenRoute::withModule). Fields a kind does not use stay empty.
struct ReportScreen {
    qint64 reportTypeEnum { 0 };
    QString relationId;
    QString relationContent;
    QString relationComment;
    QString tableName;
    QString reportedUname;
    QString reportedUid;

    ReportScreen &setReportTypeEnum(qint64 kind) { reportTypeEnum = kind; return *this; }
    ReportScreen &setRelationId(const QString &value) { relationId = value; return *this; }
    ReportScreen &setRelationContent(const QString &value) { relationContent = value; return *this; }
    ReportScreen &setRelationComment(const QString &value) { relationComment = value; return *this; }
    ReportScreen &setTableName(const QString &value) { tableName = value; return *this; }
    ReportScreen &setReportedUname(const QString &value) { reportedUname = value; return *this; }
    ReportScreen &setReportedUid(const QString &value) { reportedUid = value; return *this; }
};

// A community post in detail ("HelpEachDetaileViewController"; the post id is the route's item,
// the module id its module): whether every load of the post scrolls to its likes and comments.
struct PostDetailScreen {
    bool isCheckComment { false };
};

// A member's community page ("SqUserCenterViewController"): the member, the post list's id, the
// post-detail screen's registered name, and the name and avatar ({host, dir, filepath,
// filename}, or null) to show before the page has loaded.
struct MemberPageScreen {
    QString userId;
    QString idString;
    QString detailClassString;
    QString otherName;
    QJsonValue otherImage;

    MemberPageScreen &setUserId(const QString &value) { userId = value; return *this; }
    MemberPageScreen &setIdString(const QString &value) { idString = value; return *this; }
    MemberPageScreen &setDetailClassString(const QString &value) { detailClassString = value; return *this; }
    MemberPageScreen &setOtherName(const QString &value) { otherName = value; return *this; }
    MemberPageScreen &setOtherImage(const QJsonValue &value) { otherImage = value; return *this; }
};

// A member's community lists ("DeatilUserCentetViewController"): the list kind ("aboutMe",
// "text", "comment", "zan", or "other" for one day's entries of one kind), the member whose lists
// are asked for, and the post-detail screen's registered name; for "other" the day
// ("year-month-day") and what it lists (`requestType` "seekhelp", "comment" or "joint"). The
// opener's module id goes in the route's module.
struct MemberListScreen {
    QString type;
    QString userId;
    QString detailClassString;
    QString time;
    QString requestType;

    MemberListScreen &setType(const QString &value) { type = value; return *this; }
    MemberListScreen &setUserId(const QString &value) { userId = value; return *this; }
    MemberListScreen &setDetailClassString(const QString &value) { detailClassString = value; return *this; }
    MemberListScreen &setTime(const QString &value) { time = value; return *this; }
    MemberListScreen &setRequestType(const QString &value) { requestType = value; return *this; }
};

// The feed of one community section ("ModeListViewController"): the section, its name, and the
// community's sections (the section list's object entries, as the server sent them) for its own
// panel; the opener's module id goes in the route's module.
struct SectionFeedScreen {
    QString sectionId;
    QString sectionName;
    QJsonArray modeInfoArray;

    SectionFeedScreen &setSectionId(const QString &value) { sectionId = value; return *this; }
    SectionFeedScreen &setSectionName(const QString &value) { sectionName = value; return *this; }
    SectionFeedScreen &setModeInfoArray(const QJsonArray &value) { modeInfoArray = value; return *this; }
};

// A chat conversation ("BVConversionViewController"): the partner's member id (conversation
// type 1, private) or the group id (type 3, group).
struct ConversationScreen {
    QString targetId;
    int conversationType { 1 };
};

// What a conversation's details tell the conversation screen that opened them: the private
// conversation became the group `groupId`, or members (objects with "nickName") were invited.
class BVConversionChangedDelegate : public platform::WeakAnchor {
public:
    virtual ~BVConversionChangedDelegate() = default;
    virtual void conversationChanged(const QString &groupId, int conversionType) = 0;
    virtual void conversationMemberAdd(const QJsonArray &members) = 0;
};

// A conversation's details ("BVConversionDetailViewController"): the conversation (type 1
// private, 3 group), for a group whether it is a system group and its record as the conversation
// has it (none until the record arrived), and the conversation screen to tell of changes.
struct ConversationDetailScreen {
    struct Group {
        QString groupId;
        QString groupName;
        QString portraitUri;
        QString systemGroup;
        QString showNickname;
    };
    int conversionType { 1 };
    QString targetId;
    bool isSystemGroup { false };
    std::optional<Group> group;
    platform::WeakSlot<BVConversionChangedDelegate> delegate;
};

// The post composer ("PostHelp2ViewController"; it comes inside its own navigation controller
// with the bar hidden, to be presented): the module's sections as the section list sent them
// (its objects, in order), and from a section feed that feed's section id ("" from the home
// feed); the module id goes in the route's module.
struct PostComposeScreen {
    QJsonArray sections;
    QString sectionId;
};

// A member's profile ("BVUserInfoViewController", "详细资料"): the member's row as the list that
// shows it has it, with its "memberId".
struct MemberProfileScreen {
    QJsonObject user;
};
