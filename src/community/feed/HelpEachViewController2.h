#pragma once

#include "community/common/CommunityCellKit.h"
#include "community/feed/CommunityFeedState.h"
#include "community/feed/FeedTopBar.h"
#include "community/common/ParallaxHeaderView.h"
#include "community/feed/SeekHelpTableViewCell.h"
#include "community/common/SignInGate.h"
#include "community/feed/sectionModel.h"

#include "widgets/KWCoveredTableView.h"
#include "widgets/PagedTable.h"

#include "shell/QBCommonViewController.h"

#include "core/config/PlistModuleListModel.h"
#include "shell/ScreenInterfaces.h"

#include "platform/overlays/AlertView.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/tables/TableRows.h"
#include "platform/tables/TableView.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <optional>


namespace ui {
class Button;
class ImageView;
class Label;
class View;
} // namespace ui

// The root screen of the community module: every help post of the community in one of two
// orders (by last reply, the default, and by newest topic), under the community header, with a
// transparent top bar holding the member, sections and compose buttons and the community name,
// whose menu switches the order. The sections button slides up a panel of the community's
// sections; a sealed community is covered. What the feed holds (both orders' posts and loaders,
// the sections, likes and the delete) is its CommunityFeedState; the screen binds the shown
// order's list to the feed table: attaching an order's loader binds its rows, reloaded at once.
class HelpEachViewController2 : public QBCommonViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public SeekHelpTableViewCellDelegate,
                                public ParallaxHeaderViewDelegate,
                                public ui::AlertViewDelegate {
    Q_OBJECT
public:
    using Order = CommunityAddress::Order;

    static constexpr double kFirstLoadDelay = 0.3;
    static constexpr double kHeaderHeight = 213;
    static constexpr double kPanelSeconds = 0.5;
    static constexpr int kLastReplyOrderTag = ParallaxHeaderView::LastReplyOrderTag;
    static constexpr int kNewestOrderTag = ParallaxHeaderView::NewestOrderTag;
    static inline const QString kNoMoreNotice = QStringLiteral("没有更多内容了");
    static inline const QString kNoSectionsNotice = QStringLiteral("没有版块信息");
    static inline const QString kSealedText = QStringLiteral("该模块已经被查封");
    static inline const QString kLastReplyTitle = QStringLiteral("最后回复排序");
    static inline const QString kNewestTitle = QStringLiteral("最新话题排序");
    // Reuse identifiers of the feed rows by order, and of the section rows.
    static inline const QString kReplyCellId = QStringLiteral("replyCell");
    static inline const QString kNewTextCellId = QStringLiteral("newTextCell");
    // A deleted post's row fades out; the table is drawn again this much later.
    static constexpr double kDeleteReloadDelay = 0.5;
    // The delete's outcome stays in its HUD this long.
    static constexpr double kDeleteMessageSeconds = 0.8;
    // The sign-in screen the member button opened leaves the stack this long after its block.
    static constexpr double kLoginRemovalDelay = 0.5;

    HelpEachViewController2();
    ~HelpEachViewController2() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Loading. The first page of the current order (and the sections with it), the next page of
    // the current order, the sections alone, and both again.
    virtual void loadLocalData();
    void loadMoreLocalData();
    virtual void getModesData();
    virtual void refreshData();
    void showBlackTipView();

    // The top bar.
    void ChangeUserHeadImage();
    void setNavContentWithShadow();
    void setNavContentWithOutShadow();
    void setSqNameAndRefreshOrderViewFrame(const QString &name);
    void selectOrderClick();
    // A row of the order menu (or the header's own delegate call).
    void headerViewButtonDidClick(ui::Button *button) override;
    // The member button.
    void didTopRightButtonTouched(ui::Button *sender) override;

    // The sections panel.
    void showViewWithModes();
    void showModeInfoView(bool show);
    void modelBgViewClick();
    // The compose button.
    void postBriefForModes();

    // Notifications.
    void userLogout();
    void commentCompleted();
    void deleteText(const QString &textId);

    // State.
    CommunityFeedState &state() { return m_state; }
    bool replySeleted() const { return m_state.order() == Order::LastReply; }
    Order order() const { return m_state.order(); }
    const QList<helpData> &newReplyArray() const { return m_state.posts(Order::LastReply); }
    const QList<helpData> &newTextArray() const { return m_state.posts(Order::Newest); }
    const QList<sectionModel> &modeArray() const { return m_state.sectionRows(); }
    PagedTable &feed(Order order) { return m_state.feed(order); }
    const std::optional<PlistModuleListModel> &itemModel() const { return m_itemModel; }

    // Views.
    KWCoveredTableView *hgTableView() const { return m_hgTableView; }
    ParallaxHeaderView *headerView() const { return m_headerView; }
    ui::Button *userButton() const { return m_bar.memberButton(); }
    ui::Button *banKuaiButton() const { return m_bar.sectionsButton(); }
    ui::Button *postButton() const { return m_bar.composeButton(); }
    ui::ImageView *headerAvatarImageView() const { return m_bar.memberPicture(); }
    ui::Label *nameTitleLabel() const { return m_bar.titleLabel(); }
    ui::Button *selectOrderButton() const { return m_bar.titleButton(); }
    ui::View *orderView() const { return m_bar.orderMenu(); }
    ui::Button *blackModeView() const { return m_blackModeView; }
    ui::View *modeBgView() const { return m_modeBgView; }
    ui::TableView *modeTableView() const { return m_modeTableView; }
    ui::View *blackTipView() const { return m_blackTipView; }
    // The address the member button's picture was asked at; empty while it shows a packaged one.
    QString memberPictureAddress() const { return m_pictures.address(m_bar.memberPicture()); }

    // ui::TableViewDataSource
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    // ui::TableViewDelegate
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void scrollViewDidScroll(ui::ScrollView &scrollView) override;

    // SeekHelpTableViewCellDelegate: the post actions answer these.
    void seekHelpModeButtonClick(const ui::IndexPath &indexPath) override;
    void seekHelpZanButtonClick(const ui::IndexPath &indexPath, ui::Button *button) override;
    void seekHelpCommentButtonClick(const ui::IndexPath &indexPath) override;
    void seekHelpShareButtonClick(const ui::IndexPath &indexPath) override;
    void seekHelpCommentUserButtonClick(const ui::IndexPath &indexPath, bool isPostTextUser, ui::Button *button) override;
    void seekHelpCheckTextButtonClick(const ui::IndexPath &indexPath) override;
    void seekHelpCheckMoreCommentButtonClick(const ui::IndexPath &indexPath) override;
    void seekHelpDeleteButtonClick(const ui::IndexPath &indexPath) override;
    void showImageWithIndexImagePath(const ui::IndexPath &indexPath) override;

    // ui::AlertViewDelegate: the delete confirmation.
    void alertViewClickedButtonAtIndex(ui::AlertView &alertView, int buttonIndex) override;
    // The post with that id leaves the lists (its row fading out when shown); the table is drawn
    // again 0.5 s later, found or not.
    void deleteTextNotFromDetatilTextViewWithTextIdString(const QString &textId);
    QString deletaTextIdString() const { return m_state.pendingDelete(); }
    ui::HUD *loadingHUD() const { return m_loadingHUD.data(); }

    // The member's sign-in changed.
    void userDidLogin() override;

protected:
    // What a section's feed does differently. The section every feed request is narrowed to
    // ("" for the whole community).
    virtual QString requestSectionId() const { return QString(); }
    // A first page refused with code 1: the community is sealed.
    virtual void firstPageRefused(qint64 code, const QString &msg);
    // The header picture of a first page: the packaged one, replaced by "background" once it
    // arrives.
    virtual void fillHeaderPicture(const QJsonValue &background);
    // The height below the feed that the module keeps for itself.
    virtual double bottomPadding() const;
    // A row of the sections panel was picked.
    virtual void didPickSection(const sectionModel &section);
    // A post opened from a row tap, and whether its module id goes with it.
    virtual bool rowTapCarriesModule() const { return true; }
    // The section feed this post's section tag opens (the home feed only).
    virtual void openSectionOfPost(const helpData &post);
    // The composer's section, and whether the feed is drawn again as the sign-in block comes.
    virtual QString composerSectionId() const { return QString(); }
    virtual bool reloadsBeforeComposing() const { return true; }
    // Whether the top bar's left button is the module's (the root feed) or the pushed screen's own.
    virtual bool followsModuleLeftButton() const { return true; }
    virtual QString reuseIdentifier(Order order) const { return order == Order::LastReply ? kReplyCellId : kNewTextCellId; }

    void sizeSectionsPanel();
    void selectOrder(Order order);
    void layoutHeaderForOffset(const QPointF &offset);

private:
    void openPost(const helpData &post, bool checkComment, bool withModule);
    void openComposer();
    void openOwnMemberPage();
    void openMemberPage(const MemberPageScreen &page);
    // Post actions that wait for a member name the post by id: the rows may have moved.
    void likePost(const QString &postId, ui::Button *button);
    void commentOnPost(const QString &postId);
    void openPostMember(const QString &postId, bool isPostTextUser, int commentIndex);
    void deleteAnswered(const community::DeleteOutcome &outcome);
    // The post a cell's row names in the feed table, or nullptr when the table shows no such row
    // any more.
    const helpData *postAt(const ui::IndexPath &indexPath) const;

    CommunityFeedState::Hooks stateHooks();
    void pageArriving(Order order, const QJsonValue &data, PagedLoader::Source source);
    void onFeedEnded(PagedLoader::Page page, PagedLoader::Outcome outcome, const CommunityFeedState::Refusal &refusal);
    void scheduleFeedReload();
    void fillHeader(const communityfeed::FeedHeader &header);
    void createTableView();
    void configureNavContents();
    void configureBlackModeView();
    void applyBarStyle(FeedTopBar::Style style, bool force = false);
    void applyLeftButton(bool plain);
    void reloadFeedTable();

    std::optional<PlistModuleListModel> m_itemModel;
    LeftButtonKind m_leftKind { LeftButtonKind::None };
    CommunityFeedState m_state { stateHooks() };
    QPointer<ui::HUD> m_loadingHUD;
    SignInGate m_gate { this };
    community::cells::CellPictures m_pictures { this };
    FeedTopBar m_bar { m_pictures };

    QPointer<KWCoveredTableView> m_hgTableView;
    QPointer<ParallaxHeaderView> m_headerView;
    QPointer<ui::Button> m_blackModeView;
    QPointer<ui::View> m_modeBgView;
    QPointer<ui::TableView> m_modeTableView;
    QPointer<ui::View> m_blackTipView;

    bool m_panelShown { false };

    platform::ObserverToken m_logoutToken;
    platform::ObserverToken m_commentToken;
    platform::ObserverToken m_postToken;
    platform::ObserverToken m_deleteToken;
};
