/*
 * Drives the vote detail screen. It downloads the vote, builds a header and one row per option,
 * takes single or multiple choices, and posts the chosen option ids. Each reply to downloadRecords
 * goes through parestJson, which replaces m_vote, the vote total and the table's bound option
 * rows. After a vote reply, m_voteDidReturn switches cellForRow from choice rows to result rows. A
 * window-level HUD covers the post, and guests are sent to the login screen when the vote needs a
 * member.
 */
#include "media/DetailVoteViewController.h"

#include "core/Theme.h"
#include "media/VoteCell.h"
#include "media/VoteModel.h"
#include "media/VoteResultCell.h"
#include "media/VoteRows.h"

#include "core/net/BVHttp.h"
#include "core/net/KWRequest.h"
#include "core/net/UrlCoding.h"
#include "core/session/MemberSession.h"

#include "shell/AppDelegate.h"
#include "shell/DeviceRegistration.h"
#include "shell/Navigator.h"
#include "shell/ScreenRoute.h"

#include "widgets/KWCoveredTableView.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/navigation/Window.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/Font.h"

#include <QtCore/QJsonObject>

namespace {

const QColor kWhiteTextColour { 0xFF, 0xFF, 0xFF };
const QColor kTimeTextColour { 0x94, 0x94, 0x94 };

QString signedInMemberId()
{
    // The stored id counts only while the session is logged in; otherwise the result is empty.
    const QString memberId = platform::UserDefaults::standard().stringForKey(QStringLiteral("memberId"));
    return MemberSession::shared().hasLogined() ? memberId : QString();
}

ui::Label *headerLabel(const QRectF &frame, const QColor &colour)
{
    auto *label = new ui::Label(frame);
    label->setBackgroundColor(Qt::transparent);
    label->setFont(ui::Font::fontWithName(QStringLiteral("Arial"), 12));
    label->setTextColor(colour);
    return label;
}

} // namespace

DetailVoteViewController::DetailVoteViewController() = default;

DetailVoteViewController::~DetailVoteViewController()
{
    // Cancelling the pending login push keeps its guarded callback from running after the
    // controller is gone.
    m_loginPush.cancel();
    if (ui::HUD *hud = m_mbProgressView.data()) {
        // A hidden HUD is deleted here; a visible one is told to remove itself and then hidden
        // without animation.
        if (!hud->isShowing()) {
            delete hud;
        } else {
            hud->setRemoveFromSuperViewOnHide(true);
            hud->hide(false);
        }
    }
}

void DetailVoteViewController::viewDidLoad()
{
    DetailCommonViewController::viewDidLoad();
    // Result bars animate only on the first result render; cellForRow clears this flag after the
    // last row.
    m_needAnimation = true;
    m_selectIndex = 9999;

    ui::View *root = view();
    root->setBackgroundColor(theme::pageBackground());
    configureTopBar();
    topBar().paint(ModuleChrome::forModule(moduleId()));
    topBar().setTitle(QStringLiteral("投票"));
    if (ui::Button *right = topBar().rightButton())
        right->removeFromSuperview();

    // No download starts here for the home page case.
    if (!m_isFromHomePage) {
        m_showVoteResults = false;
        downloadRecords();
    }

    ui::View *top = topBar().view();
    // Falls back to 64 points when there is no top bar view.
    const double topBottom = top ? top->frame().bottom() : 64;
    auto *table = new KWCoveredTableView(QRectF(0, topBottom, root->width(), root->height() - topBottom));
    // The cover height equals the top bar's bottom edge.
    table->setTopCoverHeight(topBottom);
    table->setTopCoverColor(Qt::transparent);
    table->setShowTop(false);
    table->setShowBottom(false);
    table->setShowsVerticalScrollIndicator(false);
    table->setDelegate(this);
    table->setDataSource(this);
    table->setBackgroundColor(Qt::transparent);
    table->setScrollsToTop(false);
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->registerClass([] { return new VoteCell(ui::TableViewCellStyle::Default, VoteCell::kReuseIdentifier); },
                         VoteCell::kReuseIdentifier);
    table->registerClass(
        [] { return new VoteResultCell(ui::TableViewCellStyle::Default, VoteResultCell::kReuseIdentifier); },
        VoteResultCell::kReuseIdentifier);
    // Inserted below the bar so the bar stays drawn over scrolled rows.
    if (top && top->superview() == root)
        root->insertSubviewBelow(table, top);
    else
        root->addSubview(table);
    m_voteTableView = table;
    m_options.bind(table);

    auto *footer = new ui::View(QRectF(0, 0, root->width(), kFooterHeight));
    auto *button = new ui::Button(QRectF(15, 15, root->width() - 30, 46));
    button->setTag(kVoteButtonTag);
    button->setBackgroundColor(topBar().navColor());
    button->setTitle(QStringLiteral("投票"));
    button->setTitleColor(kWhiteTextColour);
    button->titleLabel()->setFont(ui::Font::fontWithName(QStringLiteral("Arial"), 18));
    button->onTouchUpInside = [this] { didvoteBtntouched(); };
    // Hidden until a downloaded reply yields a vote.
    button->setHidden(true);
    footer->addSubview(button);
    m_voteBtn = button;
    table->setTableFooterView(footer);

    AppDelegate *app = AppDelegate::shared();
    // The HUD host is the app window's "hud" overlay, else the key window's, else the root view
    // when there is no window.
    ui::Window *window = app && app->window() ? app->window() : ui::Window::keyWindow();
    ui::View *hudHost = window ? window->overlay(QStringLiteral("hud")) : root;
    auto *hud = new ui::HUD(hudHost);
    hud->setMode(ui::HUD::Mode::Indeterminate);
    hud->setLabelText(QStringLiteral("正在投票"));
    hudHost->addSubview(hud);
    m_mbProgressView = hud;

    if (top)
        loadState().showLoadingBelow(top);
}

void DetailVoteViewController::reloadLocalViewData()
{
    downloadRecords();
}

void DetailVoteViewController::downloadRecords()
{
    // The address is the vote URL with the percent-encoded detail id appended.
    const QString address = BVHttp::getHttpVoteUrl() + QString::fromLatin1(UrlCoding::encodeComponent(detailIdStr()));
    m_recordsRequest = KWRequest::sharedRequestInstance().request(
        address, QStringLiteral("GET"), QJsonObject(), ReplyRule::CodeOptional,
        [this](const ReplyEnvelope &reply, const HttpError &error) {
            if (error.isError()) {
                notice().showNetworkError();
                // The failure tip with its retry appears only when no vote is on screen yet;
                // otherwise the old vote stays.
                if (!m_vote) {
                    loadState().clear();
                    loadState().showFailed(view());
                }
                return;
            }
            if (!reply.isObject()) {
                // Nothing usable came back: with no vote on the screen the failure tip offers
                // to load again, instead of a loading logo that never ends.
                if (!m_vote) {
                    loadState().clear();
                    loadState().showFailed(view());
                }
                return;
            }
            // A server error shows its message and drops only the loading logo.
            if (reply.isServerError()) {
                notice().show(reply.msg, QString());
                if (!m_vote)
                    loadState().hideLoading();
                return;
            }
            parestJson(reply.data);
            if (m_voteBtn) {
                // The button is shown only when a vote was read, and stays hidden after a vote has
                // returned.
                m_voteBtn->setHidden(!m_vote);
                if (m_voteDidReturn)
                    m_voteBtn->setHidden(true);
            }
            loadState().clear();
        });
}

void DetailVoteViewController::parestJson(const QJsonValue &data)
{
    // Data with no value keeps the current vote; non-object data clears it.
    if (platform::json::hasValue(data)) {
        // Hides the voting HUD, because this reply is also the reload that follows a post.
        if (m_mbProgressView)
            m_mbProgressView->hide(true);
        m_vote.reset();
        if (data.isObject()) {
            auto vote = std::make_shared<VoteModel>();
            vote->loadModelWithDic(data);
            m_vote = vote;
        }
    }
    m_totalVoteNum = 0;
    if (m_vote) {
        // Example: options with 2, 5 and 0 votes give a total of 7.
        for (const auto &option : m_vote->chooseArray())
            m_totalVoteNum += option->voteNum();
    }
    // Replacing the bound rows updates the table; with no vote the list is empty and no rows show.
    m_options.replace(m_vote ? m_vote->chooseArray() : QList<std::shared_ptr<OptionsModel>>());
}

int DetailVoteViewController::optionCount() const
{
    return int(m_options.size());
}

QString DetailVoteViewController::rowText(int row) const
{
    return VoteRows::optionRowText(row, m_options.at(row)->titleStr());
}

double DetailVoteViewController::cellHeight(const QString &text, double width)
{
    return VoteRows::textHeight(text, width, VoteRows::kResultLeading);
}

int DetailVoteViewController::numberOfRows(ui::TableView &, int)
{
    return optionCount();
}

ui::TableViewCell *DetailVoteViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    const int row = indexPath.row;
    const bool last = row == optionCount() - 1;
    // Selections are stored as row numbers in string form.
    const bool chosen = m_selectArray.contains(QString::number(row));
    // Before a vote returns, rows are choice cells with a selection marker; afterwards they are
    // result cells.
    if (!m_voteDidReturn) {
        auto *cell = static_cast<VoteCell *>(tableView.dequeueReusableCell(VoteCell::kReuseIdentifier));
        cell->fill(rowText(row), last, chosen);
        return cell;
    }
    auto *cell = static_cast<VoteResultCell *>(tableView.dequeueReusableCell(VoteResultCell::kReuseIdentifier));
    VoteRows::ResultInputs inputs;
    inputs.viewWidth = view()->width();
    inputs.row = row;
    inputs.lastRow = last;
    inputs.voteNum = m_options.at(row)->voteNum();
    inputs.voteTotal = m_vote->totalVote();
    inputs.totalOfVotes = m_totalVoteNum;
    inputs.chosen = chosen;
    // The markers are hidden when the post failed at the server.
    inputs.hideMarkers = m_showVoteResults;
    inputs.animate = m_needAnimation;
    cell->fill(rowText(row), VoteRows::resultRow(rowText(row), inputs));
    // Turned off after the last row, so later reloads draw the bars without animating.
    if (m_needAnimation && last)
        m_needAnimation = false;
    return cell;
}

double DetailVoteViewController::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    const int row = indexPath.row;
    return VoteRows::rowHeight(rowText(row), row == optionCount() - 1, m_voteDidReturn);
}

double DetailVoteViewController::heightForHeader(ui::TableView &, int section)
{
    if (section != 0 || !m_vote)
        return 0;
    // Cached for scrollViewDidScroll, which needs the header height to compute the inset.
    m_headerViewHeight = VoteRows::headerHeight(m_vote->titleStr());
    return m_headerViewHeight;
}

ui::View *DetailVoteViewController::viewForHeader(ui::TableView &, int section)
{
    if (section != 0 || !m_vote)
        return nullptr;
    const double width = view()->width();
    // A new header is built on every call, sized by the same measure heightForHeader uses.
    auto *header = new ui::View(QRectF(0, 0, width, VoteRows::headerHeight(m_vote->titleStr())));
    header->setBackgroundColor(Qt::transparent);

    auto *title = new ui::Label(QRectF(15, 20, VoteRows::kHeaderTitleWidth, 0));
    title->setFont(VoteRows::headerTitleFont());
    title->setBackgroundColor(Qt::transparent);
    title->setNumberOfLines(0);
    title->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    title->setTextColor(theme::headlineText());
    title->setLineSpacing(VoteRows::kHeaderLeading);
    title->setText(m_vote->titleStr());
    // The title is measured at the fixed header title width, then framed at the view width less
    // 30.
    const double titleHeight = title->textSize(VoteRows::kHeaderTitleWidth).height();
    title->setFrame(QRectF(15, 20, width - 30, titleHeight));
    header->addSubview(title);

    // The badge sits 15 points under the title, and the time label sits 10 points to its right.
    auto *type = headerLabel(QRectF(15, title->frame().bottom() + 15, 32, 17), kWhiteTextColour);
    type->setTextAlignment(ui::TextAlignment::Center);
    type->setBackgroundColor(topBar().navColor());
    type->setText(m_vote->isSingleChoice() ? QStringLiteral("单选") : QStringLiteral("多选"));
    header->addSubview(type);

    auto *time = headerLabel(QRectF(type->frame().right() + 10, type->frame().y(), 200, 17), kTimeTextColour);
    time->setText(m_vote->timeStr());
    header->addSubview(time);

    auto *voters = headerLabel(QRectF(), theme::secondaryText());
    voters->setText(QStringLiteral("%1人已投").arg(m_vote->totalVotePeopleNum()));
    // The voter count is sized to its text and right-aligned 15 points from the edge.
    const double votersWidth = voters->textSize(0).width();
    voters->setFrame(QRectF(width - 15 - votersWidth, time->frame().y(), votersWidth, 17));
    voters->setTextAlignment(ui::TextAlignment::Right);
    header->addSubview(voters);

    auto *brief = new ui::Label(QRectF(15, type->frame().bottom() + 10, width, 20));
    brief->setFont(ui::Font::fontWithName(QStringLiteral("Helvetica"), 15));
    brief->setBackgroundColor(Qt::transparent);
    brief->setNumberOfLines(1);
    brief->setTextColor(theme::headlineText());
    brief->setText(m_vote->briefStr());
    // The brief is one line, no wider than the view.
    brief->setFrame(QRectF(15, brief->frame().y(), std::min(width, brief->textSize(0).width()),
                           brief->textSize(0).height()));
    header->addSubview(brief);

    auto *rule = new ui::ImageView(QRectF(0, brief->frame().bottom() + 10, width, 0.5));
    rule->setBackgroundColor(theme::rule());
    header->addSubview(rule);
    return header;
}

void DetailVoteViewController::didSelectRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    // Choices are locked once a vote has returned.
    if (m_voteDidReturn || !m_vote)
        return;
    m_selectIndex = indexPath.row;
    // VoteRows::choose applies the single-choice or maximum-count rule to the selection.
    m_selectArray = VoteRows::choose(m_selectArray, indexPath.row, m_vote->isSingleChoice(), m_vote->maxOptionNum());
    if (m_voteTableView)
        m_voteTableView->reloadTableView();
}

void DetailVoteViewController::scrollViewDidScroll(ui::ScrollView &scrollView)
{
    // The inset is changed only when VoteRows returns one for this offset.
    const std::optional<double> inset = VoteRows::headerInset(scrollView.contentOffset().y(), m_headerViewHeight);
    if (inset)
        scrollView.setContentInset(ui::EdgeInsets(*inset, 0, 0, 0));
}

void DetailVoteViewController::fillOptionArray()
{
    for (const QString &entry : m_selectArray) {
        // Rows outside the current options give null and are skipped; the caller clears the list
        // first.
        if (const std::shared_ptr<OptionsModel> *option = m_options.value(entry.toInt()))
            m_optionArray.append((*option)->idStr());
    }
}

void DetailVoteViewController::didvoteBtntouched()
{
    if (!m_vote)
        return;
    m_optionArray.clear();
    // An empty selection only prompts.
    if (m_selectArray.isEmpty()) {
        notice().show(QStringLiteral("请选择投票"), QString());
        return;
    }
    if (!m_vote->needsMember()) {
        fillOptionArray();
        // The HUD is shown only on this path; the member path posts without it.
        if (m_mbProgressView)
            m_mbProgressView->show(true);
        voteTheQuestion();
        return;
    }
    platform::Log::line(QStringLiteral("需要登录投票"));
    // A signed-in member votes at once.
    if (!signedInMemberId().isEmpty()) {
        fillOptionArray();
        voteTheQuestion();
        return;
    }
    notice().show(QStringLiteral("需要登录后投票"), QString());
    // A pending push is cancelled first, so repeated taps open the login screen once, 0.4 s later,
    // and only while this controller exists.
    m_loginPush.cancel();
    m_loginPush = platform::Scheduler::instance().after(0.4, platform::guard(this, [this] { pushLogin(); }));
}

void DetailVoteViewController::pushLogin()
{
    Navigator::open(ScreenRoute(QStringLiteral("LoginViewController")), this);
}

void DetailVoteViewController::voteTheQuestion()
{
    if (!m_vote)
        return;
    const QString address = BVHttp::getHttpVoteUrl() + QString::fromLatin1(UrlCoding::encodeComponent(m_vote->idStr()));
    // The userId is added below only when a member is signed in.
    QJsonObject parameters {
        { "optionId", VoteRows::optionIdParameter(m_optionArray) },
        { "deviceToken", DeviceRegistration::perInstallIdentifier() },
    };
    if (const QString member = signedInMemberId(); !member.isEmpty())
        parameters.insert(QStringLiteral("userId"), member);
    m_voteRequest = KWRequest::sharedRequestInstance().request(
        address, QStringLiteral("POST"), parameters, ReplyRule::CodeOptional,
        [this](const ReplyEnvelope &reply, const HttpError &error) {
            // On a network error or an unreadable reply, the HUD is hidden and the screen stays in
            // choice mode.
            if (error.isError()) {
                if (m_mbProgressView)
                    m_mbProgressView->hide(true);
                notice().showNetworkError();
                return;
            }
            if (!reply.isObject()) {
                if (m_mbProgressView)
                    m_mbProgressView->hide(true);
                notice().show(QStringLiteral("数据有错误"), QString());
                return;
            }
            if (reply.isServerError()) {
                if (m_mbProgressView)
                    m_mbProgressView->hide(true);
                notice().show(reply.msg, QString());
                // A server refusal still switches to results, with the markers hidden.
                m_showVoteResults = true;
                m_voteDidReturn = true;
            } else {
                m_voteDidReturn = true;
                m_showVoteResults = false;
            }
            // The reload redraws the rows as results and hides the HUD when data comes back.
            downloadRecords();
        });
}
