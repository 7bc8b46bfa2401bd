#include "community/feed/ModeListViewController.h"

#include "community/common/CommunityCellKit.h"

#include "platform/controls/Label.h"

ModeListViewController::ModeListViewController(const SectionFeedScreen &opened)
    : m_sectionId(opened.sectionId), m_sectionName(opened.sectionName), m_modeInfoArray(communityfeed::sectionObjects(opened.modeInfoArray))
{
}

void ModeListViewController::viewDidLoad()
{
    // The home feed's sections, for this feed's own panel.
    state().setSections(m_modeInfoArray);
    HelpEachViewController2::viewDidLoad();
}

void ModeListViewController::loadLocalData()
{
    loadState().showLoading(view());
    feed(order()).refresh();
}

void ModeListViewController::refreshData()
{
    if (hgTableView())
        hgTableView()->setShowTop(true);
    loadLocalData();
}

void ModeListViewController::refreshMoreData()
{
    loadMoreLocalData();
}

// A section has no sealed cover: every refusal is a notice.
void ModeListViewController::firstPageRefused(qint64, const QString &msg)
{
    notice().show(msg, QString());
}

// Without a "background" the packaged picture shows; with one, the header keeps what it shows
// until that picture arrives.
void ModeListViewController::fillHeaderPicture(const QJsonValue &background)
{
    if (!background.isObject()) {
        headerView()->setHeaderImage(community::cells::packaged(QStringLiteral("SqBg.png")));
        return;
    }
    HelpEachViewController2::fillHeaderPicture(background);
}

void ModeListViewController::didPickSection(const sectionModel &section)
{
    if (section.mdlSectionId != m_sectionId) {
        // What the section left was still waiting for never reaches the new one's lists.
        state().clearPosts();
        m_sectionId = section.mdlSectionId;
        // The order menu's check marks stay as they are.
        selectOrder(Order::LastReply);
        refreshData();
        layoutHeaderForOffset(QPointF(0, 1));
    }
    showModeInfoView(false);
}
