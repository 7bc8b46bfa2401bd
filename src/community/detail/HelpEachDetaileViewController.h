#pragma once

#include "community/detail/DetailCommentTabelViewCell.h"
#include "community/detail/DetailViewTabelViewCell.h"
#include "community/detail/PostDetailState.h"
#include "community/common/SignInGate.h"
#include "community/detail/ZanHeadViewListCell.h"

#include "widgets/KWCoveredTableView.h"
#include "widgets/ListView.h"
#include "widgets/PagedTable.h"

#include "shell/QBCommonViewController.h"
#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRoute.h"

#include "platform/controls/Button.h"
#include "platform/overlays/AlertView.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/tables/TableRows.h"
#include "platform/tables/TableView.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtGui/QColor>

#include <optional>

// A community post in detail: its body with the pictures in the text, the strip of members who
// liked it and its comments with their first replies, in the three sections of a covered table;
// a bottom bar with the like ("赞"/"已赞") and comment buttons and a menu in the top bar (share,
// delete for the author or a manager, report). What the screen holds (the post, its comments,
// likes and the delete) is its PostDetailState; the screen binds its paged list to the table and
// shows what it says. Everything a signed-out member may not do goes through the sign-in gate.
class HelpEachDetaileViewController : public QBCommonViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public DetailViewTabelViewCellDelegate,
                                      public ZanHeadViewListCellDelegate,
                                      public DetailCommentTabelViewCellDelegate,
                                      public ListViewDelegate,
                                      public ui::AlertViewDelegate {
    Q_OBJECT
public:
    static inline const QString kScreenName = QStringLiteral("HelpEachDetaileViewController");
    static inline const QString kDeleteSuccessNotification = QStringLiteral("deleteSuccess");
    static constexpr int kCommentsSection = PostDetailState::kCommentsSection;
    static constexpr int kPostMenuTag = 8967;
    static constexpr int kCommentMenuTag = 8968;
    static constexpr double kBottomBarHeight = 40;
    static constexpr double kCommentsFooterHeight = 40;
    static constexpr double kDeleteMessageSeconds = 0.8;
    static inline const QColor kBackground { 0xf7, 0xf7, 0xf7 };
    static inline const QColor kBarTitle { 0xd4, 0xd4, 0xd4 };
    static inline const QColor kBarDivider { 0xd2, 0xd2, 0xd2 };

    // The post id is the route's item, the module id its module.
    HelpEachDetaileViewController(const PostDetailScreen &parameters, const ScreenRoute &route);
    ~HelpEachDetaileViewController() override;

    void viewDidLoad() override;
    // The post menu.
    void didTopRightButtonTouched(ui::Button *sender) override;
    // The failure tip's button: the post again.
    void reloadLocalViewData() override;

    PostDetailState &state() { return m_state; }
    QString textId() const { return m_state.textId(); }
    bool isCheckComment() const { return m_isCheckComment; }
    // The post as its page brought it; its comments are comments().
    const helpDetailData &detailData() const { return m_state.post(); }
    const QList<commentModel> &comments() const { return m_state.commentRows(); }
    KWCoveredTableView *detailTableView() const { return m_detailTableView.data(); }
    // The likes strip, made the first time its row shows.
    ZanHeadViewListCell *zanCell() const { return m_zanCell.data(); }
    ui::Button *zanBtn() const { return m_zanBtn.data(); }
    ui::Button *commentButton() const { return m_commentButton.data(); }
    qint64 zanCount() const { return m_state.likeCount(); }
    QString TextUserId() const { return m_state.authorId(); }
    bool isMe() const { return m_isMe; }
    ListView *listView() const { return m_listView.data(); }
    ListView *reportlistView() const { return m_reportlistView.data(); }
    ui::HUD *loadingHUD() const { return m_loadingHUD.data(); }
    PagedTable &list() { return m_state.list(); }
    // Whether a post has been shown.
    bool showsPost() const { return m_state.showsPost(); }

    // Actions (the like and comment buttons of the bottom bar, menus, the delete confirmation).
    void commentBtnClick(ui::Button *sender);
    void listViewButtonClick(int index, ListView *view) override;
    void alertViewClickedButtonAtIndex(ui::AlertView &alertView, int buttonIndex) override;

    // The body cell and the likes strip.
    void showFullImage(int index) override;
    void UserImageViewClickGotoUserCenter(ui::Button *button) override;
    void ZanHeadViewListCellBtnClick(ui::Button *button) override;

    // The comment cells.
    void DetailCommentTabelViewCellZanButtonClick(const ui::IndexPath &indexPath, ui::Button *button) override;
    void DetailCommentTabelViewCellCommentBtnClick(const ui::IndexPath &indexPath) override;
    void DetailCommentTabelViewCellUserNameBtnClick(const ui::IndexPath &indexPath, ui::Button *button,
                                                    bool isReplyUser) override;
    void DetailCommentTabelViewCellCheckMoreReplyBtnClick(const ui::IndexPath &indexPath) override;
    void DetailCommentTabelViewCellReportBtnClick(const ui::IndexPath &indexPath) override;

    // The comment sheet's announcements (the new comment or reply object).
    void loadRequestDataForComment(const QJsonObject &comment);
    void loadRequestDataForReplyComment(const QJsonObject &reply);

    // The table.
    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForHeader(ui::TableView &tableView, int section) override;
    double heightForFooter(ui::TableView &tableView, int section) override;

private:

    void configureDetailView();
    void configureBottomBar();
    void bindList();
    PostDetailState::Hooks stateHooks();
    void postArrived(const QString &sectionName);
    void presentLook(PagedTable::Look look);
    void pageEnded(PagedLoader::Page page, PagedLoader::Outcome outcome);
    void noMoreComments();
    void scrollToLikes();
    void refreshZanView();
    void showPostLike(bool selected);
    void reloadTable();

    // The actions, by the ids the sign-in gate repeats them with.
    void likePost();
    void likeComment(const QString &commentId);
    void replyToComment(const QString &commentId);
    void openLikerPage(const QString &likeId);
    void openCommenterPage(const QString &commentId, int replyIndex, bool isReplyUser);
    void openMemberPage(const MemberPageScreen &page);

    void sharePost();
    void confirmDelete();
    void deletePost();
    void deleteAnswered(const community::DeleteOutcome &outcome);
    void reportPost();
    void reportComment();
    ui::Window *appWindow() const;

    bool m_isCheckComment { false };
    bool m_isMe { false };
    std::optional<commentModel> m_reportCommentModel;

    PostDetailState m_state;
    SignInGate m_gate { this };

    QPointer<KWCoveredTableView> m_detailTableView;
    QPointer<ZanHeadViewListCell> m_zanCell;
    QPointer<ui::Button> m_zanBtn;
    QPointer<ui::Button> m_commentButton;
    QPointer<ui::View> m_bottomBar;
    QPointer<ListView> m_listView;
    QPointer<ListView> m_reportlistView;
    QPointer<ui::HUD> m_loadingHUD;
    platform::ObserverToken m_commentObserver;
    platform::ObserverToken m_replyObserver;
};
