/*
 * Declares the vote detail controller, which is the table's data source and delegate and keeps the
 * vote, the chosen row numbers and the option ids to post. m_voteDidReturn splits its life into
 * choosing and showing results, and the two request handles hold the download and the post.
 */
#pragma once

#include "shell/DetailCommonViewController.h"

#include "core/net/RequestHandle.h"

#include "widgets/KWCoveredTableView.h"

#include "platform/controls/Button.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Scheduler.h"
#include "platform/tables/TableRows.h"
#include "platform/tables/TableView.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <memory>

// Declared only, since the header handles them through shared pointers.
class OptionsModel;
class VoteModel;

// The detail screen of a vote: the question in a header that scrolls away with the rows, one
// row per option, single or multiple choice, the vote button, and after a vote every option's
// share as a coloured bar.
class DetailVoteViewController : public DetailCommonViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
    Q_OBJECT
public:
    // Tag of the vote button in the table footer.
    static constexpr int kVoteButtonTag = 11;
    // Footer height, holding a 46-point button inset 15 points from the top.
    static constexpr double kFooterHeight = 122;

    DetailVoteViewController();
    ~DetailVoteViewController() override;

    void viewDidLoad() override;
    void reloadLocalViewData() override;

    void downloadRecords();
    void parestJson(const QJsonValue &data);
    void didvoteBtntouched();
    void voteTheQuestion();

    std::shared_ptr<VoteModel> vote() const { return m_vote; }
    QStringList selectArray() const { return m_selectArray; }
    QStringList optionArray() const { return m_optionArray; }
    int totalVoteNum() const { return m_totalVoteNum; }
    bool voteDidReturn() const { return m_voteDidReturn; }
    bool showVoteResults() const { return m_showVoteResults; }
    bool needAnimation() const { return m_needAnimation; }
    double headerViewHeight() const { return m_headerViewHeight; }
    KWCoveredTableView *voteTableView() const { return m_voteTableView.data(); }
    ui::Button *voteBtn() const { return m_voteBtn.data(); }
    ui::HUD *mbProgressView() const { return m_mbProgressView.data(); }

    bool isFromHomePage() const { return m_isFromHomePage; }
    void setIsFromHomePage(bool fromHomePage) { m_isFromHomePage = fromHomePage; }
    int selectIndex() const { return m_selectIndex; }
    void setSelectIndex(int index) { m_selectIndex = index; }
    QString naviTitle() const { return m_naviTitle; }
    void setNaviTitle(const QString &title) { m_naviTitle = title; }

    // The height of a text in the option font at that width.
    static double cellHeight(const QString &text, double width);

    // ui::TableViewDataSource
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    // ui::TableViewDelegate
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForHeader(ui::TableView &tableView, int section) override;
    ui::View *viewForHeader(ui::TableView &tableView, int section) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void scrollViewDidScroll(ui::ScrollView &scrollView) override;

private:
    int optionCount() const;
    QString rowText(int row) const;
    void fillOptionArray();
    void pushLogin();

    // Null until a reply carries object data.
    std::shared_ptr<VoteModel> m_vote;
    // The vote's options, bound to the table: replaced with each vote read.
    ui::TableRows<std::shared_ptr<OptionsModel>> m_options;
    // Row numbers as strings, turned into option ids by fillOptionArray before a post.
    QStringList m_selectArray;
    // Option ids sent as optionId.
    QStringList m_optionArray;
    // Sum of every option's voteNum, passed to result rows.
    int m_totalVoteNum { 0 };
    // When true, rows show results, selection is ignored and the button stays hidden.
    bool m_voteDidReturn { false };
    // When true, result rows hide their choice markers.
    bool m_showVoteResults { false };
    // When true, result bars animate until the last row is drawn.
    bool m_needAnimation { false };
    // Last header height, used for the scroll inset.
    double m_headerViewHeight { 0 };
    QPointer<KWCoveredTableView> m_voteTableView;
    QPointer<ui::Button> m_voteBtn;
    // QPointer becomes null if the HUD is deleted elsewhere.
    QPointer<ui::HUD> m_mbProgressView;
    // Delayed login push, cancelled on new taps and on destruction.
    platform::ScheduledHandle m_loginPush;
    bool m_isFromHomePage { false };
    int m_selectIndex { 9999 };
    QString m_naviTitle;
    // Holds the download request for the vote.
    RequestHandle m_recordsRequest;
    // Holds the post of the chosen options.
    RequestHandle m_voteRequest;
};
