#pragma once

#include "community/common/ParallaxHeaderView.h"
#include "community/member/UserCenterTableViewCell.h"
#include "community/common/CommunityCellKit.h"
#include "community/member/userCenterDataModel.h"

#include "widgets/KWCoveredTableView.h"
#include "widgets/ListView.h"
#include "widgets/PagedTable.h"

#include "shell/QBCommonViewController.h"
#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRoute.h"

#include "core/net/RequestHandle.h"

#include "platform/overlays/HUD.h"
#include "platform/tables/TableRows.h"
#include "platform/tables/TableView.h"
#include "platform/vendor/ImagePickerController.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtGui/QColor>

#include <optional>

struct ReplyEnvelope;
struct HttpError;

// A member's community page: under the 320-point parallax header (background picture, avatar,
// name, signature, follow and fan counts) the member's timeline, one section per day holding
// the day's posts, comments and likes, paged from the server. The top bar fades in as the
// timeline scrolls up; its right button opens the member's lists. The own page shows the
// related-to-me count and lets the member change the header picture; another member's page has
// a bottom bar to follow or unfollow and to open the member's profile. A row opens its post;
// a day's view-all button opens that day's list.
class SqUserCenterViewController : public QBCommonViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public UserCenterTableViewCellDelegate,
                                   public ParallaxHeaderViewDelegate,
                                   public ListViewDelegate,
                                   public ui::ImagePickerControllerDelegate {
    Q_OBJECT
public:
    static inline const QString kScreenName = QStringLiteral("SqUserCenterViewController");
    static constexpr double kHeaderHeight = 320;
    static constexpr double kBottomBarHeight = 40;
    static constexpr double kBarFadeDistance = 256;
    static constexpr double kFirstLoadDelay = 0.3;
    static constexpr double kUploadMessageSeconds = 0.8;
    static constexpr double kBigHeadFade = 0.8;
    static inline const QColor kBackground { 0xf3, 0xf3, 0xf3 };
    static inline const QColor kBarFill { 0xfa, 0xfa, 0xfa };
    static inline const QColor kBarGrey { 0xb6, 0xb6, 0xb6 };
    static inline const QColor kFollowRed { 0xf4, 0x71, 0x5f };

    SqUserCenterViewController(const MemberPageScreen &parameters, const ScreenRoute &route);
    ~SqUserCenterViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The list menu.
    void didTopRightButtonTouched(ui::Button *sender) override;
    // The failure tip's button: the first page again.
    void reloadLocalViewData() override;

    QString userId() const { return m_userId; }
    QString otherName() const { return m_otherName; }
    QString detailClassString() const { return m_detailClassString; }
    bool isMe() const { return m_isMe; }
    const QList<userCenterDataModel> &ucDataArray() const { return m_days.rows(); }
    QJsonObject targetUser() const { return m_targetUser; }
    QString relaNum() const { return m_relaNum; }
    // The start of the next timeline page: the sum of the pages' "count".
    int startCount() const { return m_list.loader().itemCount(); }
    ParallaxHeaderView *headerView() const { return m_headerView.data(); }
    KWCoveredTableView *tableView() const { return m_table.data(); }
    ui::View *footerView() const { return m_footerView.data(); }
    ui::Button *btnCare() const { return m_btnCare.data(); }
    ui::Button *btnInfo() const { return m_btnInfo.data(); }
    ListView *listView() const { return m_listView.data(); }
    ListView *picPickerView() const { return m_picPickerView.data(); }
    ui::HUD *loadingHUD() const { return m_loadingHUD.data(); }
    PagedTable &list() { return m_list; }

    // Member actions.
    void careOrCancel();
    void goToBrimvaleVipCenter();
    void changeHeadViewBackgroundViewImage();
    void sendHeadImageRequestPost(const QByteArray &png);
    // The avatar full-screen over the page through the shell's picture viewer (its own tap
    // closes it); hiding fades it out. Nothing shows when the member has no avatar address.
    void showBigHeadImageView();
    void hideBigHeadImageView();
    ui::View *bigHeadView() const { return m_bigHeadView.data(); }
    void listViewButtonClick(int index, ListView *view) override;
    void headerViewButtonDidClick(ui::Button *button) override;
    void UserCenterTableViewCellButtonClick(const ui::IndexPath &indexPath) override;
    bool didFinishPickingMedia(ui::ImagePickerController &picker, const ui::ImagePickerMediaInfo &info) override;
    bool didCancel(ui::ImagePickerController &picker) override;

    // The table.
    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForHeader(ui::TableView &tableView, int section) override;
    double heightForFooter(ui::TableView &tableView, int section) override;
    ui::View *viewForHeader(ui::TableView &tableView, int section) override;
    ui::View *viewForFooter(ui::TableView &tableView, int section) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void scrollViewDidScroll(ui::ScrollView &scrollView) override;

    // The value of the first {"field", "value"} entry whose field is `key`; "" when none.
    static QString getExtensionValue(const QJsonValue &extension, const QString &key);

private:
    void createTableView();
    // The top bar over the header: transparent at the top, opaque with the member's name from
    // kBarFadeDistance on.
    void applyBarLook(double y);
    void configureBottomBar();
    void fillHeaderForMember();
    // The avatar's address at `size`: the signed-in member's own, or the one the opener gave.
    QString avatarAddress(const QSizeF &size) const;
    PagedLoader::Request pageRequest(int from) const;
    std::optional<int> applyPage(const QJsonValue &data, PagedLoader::Source source);
    void applyFirstPage(const QJsonObject &data);
    void applyRelatedCount(const QJsonObject &data);
    void pareseDataForUserCenterListViewWithArray(const QJsonValue &content, bool addData);
    void updateFooterView();
    void sendCare(bool follow);
    void careAnswered(bool follow, const ReplyEnvelope &reply, const HttpError &error);
    void openLists(const QString &type);
    // The entries of a day in row order: posts, comments, likes.
    static QList<const userCenterData *> entriesOf(const userCenterDataModel &day);
    QString memberToken() const;
    ui::Window *appWindow() const;

    QString m_userId;
    QString m_otherName;
    QJsonValue m_otherImage;
    QString m_detailClassString;
    bool m_isMe { false };
    bool m_loaded { false };
    bool m_blacklisted { false };
    // The days the table shows, one section each; the pages go into them.
    ui::TableRows<userCenterDataModel> m_days;
    QJsonObject m_targetUser;
    QString m_relaNum;

    PagedTable m_list;
    RequestHandle m_careRequest;
    RequestHandle m_uploadRequest;
    community::cells::CellPictures m_pictures { this };

    QPointer<KWCoveredTableView> m_table;
    QPointer<ParallaxHeaderView> m_headerView;
    QPointer<ui::View> m_footerView;
    QPointer<ui::Button> m_btnCare;
    QPointer<ui::Button> m_btnInfo;
    QPointer<ListView> m_listView;
    QPointer<ListView> m_picPickerView;
    QPointer<ui::HUD> m_loadingHUD;
    QPointer<ui::View> m_bigHeadView;
    bool m_headerTapMade { false };
};
