#pragma once

#include "community/member/aboutMeTableViewCell.h"
#include "community/feed/helpData.h"
#include "community/member/userCenterData.h"

#include "widgets/KWCoveredTableView.h"
#include "widgets/PagedTable.h"

#include "shell/QBCommonViewController.h"
#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRoute.h"

#include "core/net/RequestHandle.h"

#include "platform/overlays/HUD.h"
#include "platform/tables/TableRows.h"
#include "platform/tables/TableView.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

// A member's community list, one of five kinds: "aboutMe" (others' comments, replies and likes
// on the signed-in member's posts, with a top-bar button that clears them), "text", "comment" and
// "zan" (all of a member's posts, comments or likes) and "other" (one day's posts, comments or
// likes, opened from a timeline day). Pages come by POST, ten at a time from the entries held.
// A row opens its post; in the related-to-me list an avatar or name opens that member's page.
class DeatilUserCentetViewController : public QBCommonViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public aboutMeTableViewCellDelegate {
    Q_OBJECT
public:
    static inline const QString kScreenName = QStringLiteral("DeatilUserCentetViewController");
    static constexpr double kClearMessageSeconds = 0.8;

    DeatilUserCentetViewController(const MemberListScreen &parameters, const ScreenRoute &route);
    ~DeatilUserCentetViewController() override;

    void viewDidLoad() override;
    // "aboutMe": clears the list on the server.
    void didTopRightButtonTouched(ui::Button *sender) override;
    void reloadLocalViewData() override;

    QString type() const { return m_type; }
    QString userId() const { return m_userId; }
    QString time() const { return m_time; }
    QString requestType() const { return m_requestType; }
    QString detailClassString() const { return m_detailClassString; }
    // The title the kind shows.
    QString title() const;
    const QList<helpData> &aboutMeEntries() const { return m_aboutMe.rows(); }
    const QList<userCenterData> &entries() const { return m_entries.rows(); }
    // Entries held: the start of the next page.
    int entryCount() const;
    KWCoveredTableView *tableView() const { return m_table.data(); }
    ui::HUD *loadingHUD() const { return m_loadingHUD.data(); }
    PagedTable &list() { return m_list; }

    void aboutMeCellGotoUserCenter(const ui::IndexPath &indexPath) override;

    // The table.
    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForHeader(ui::TableView &tableView, int section) override;
    ui::View *viewForHeader(ui::TableView &tableView, int section) override;
    ui::View *viewForFooter(ui::TableView &tableView, int section) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    // The month and day of a "yyyy-MM-dd[ HH:mm]" text; both empty with fewer than three parts.
    static std::pair<QString, QString> monthAndDay(const QString &time);

private:
    bool isAboutMe() const { return m_type == QLatin1String("aboutMe"); }
    // The cell type of the kind: "seekhelp", "comment" or "joint".
    QString cellType() const;
    PagedLoader::Request pageRequest(int from) const;
    std::optional<int> applyPage(const QJsonValue &data, PagedLoader::Source source);
    void clearAnswered(const ReplyEnvelope &reply, const HttpError &error);
    QString memberToken() const;

    QString m_type;
    QString m_userId;
    QString m_time;
    QString m_requestType;
    QString m_detailClassString;
    bool m_loaded { false };
    // The entries the table shows, of one kind or the other by the list's type; the pages go
    // into them.
    ui::TableRows<helpData> m_aboutMe;
    ui::TableRows<userCenterData> m_entries;

    PagedTable m_list;
    RequestHandle m_clearRequest;
    QPointer<KWCoveredTableView> m_table;
    QPointer<ui::HUD> m_loadingHUD;
};
