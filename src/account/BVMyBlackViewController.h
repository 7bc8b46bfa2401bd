#pragma once

#include "shell/QBCommonViewController.h"
#include "widgets/BVTableView.h"
#include "widgets/KWCoveredTableView.h"
#include "widgets/PagedTable.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/overlays/HUD.h"

#include <QtCore/QPointer>

// A blacklisted member: avatar and nickname over a bottom line; 70 high.
class BVMyBlackCell : public BVTableViewCell {
    Q_OBJECT
public:
    explicit BVMyBlackCell(const QString &reuseIdentifier = BVTableView::DefaultReuseIdentifier);
    QString className() const override { return QStringLiteral("BVMyBlackCell"); }

    void setData(const QVariant &item, const ui::IndexPath &indexPath) override;

    ui::ImageView *ivAvatar() const { return m_ivAvatar.data(); }
    ui::Label *laNickName() const { return m_laNickName.data(); }

private:
    QPointer<ui::ImageView> m_ivAvatar;
    QPointer<ui::Label> m_laNickName;
};

// "黑名单": the members the signed-in member has blacklisted, twenty at a time, reloaded every
// time the screen shows. A row opens that member's profile, where the member can be taken off.
// The list is a PagedTable on the paging table: the member's last first page shows at once, a
// failure is a toast over the rows kept.
class BVMyBlackViewController : public QBCommonViewController, public BVTableViewDataDelegate {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;

    BVMyBlackViewController();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // The paging table's load, forwarded to the list.
    void bvTableViewDataLoad(BVTableView *tableView, bool isRefresh) override;

    BVTableView *dataTableView() const { return m_dataTableView.data(); }
    // The list's address, and the key its last page is cached under (with the member's stand-in).
    static QString listUrl();
    ui::HUD *toast() const { return m_toast.data(); }

private:
    // The page starting at `from`: the member's token, the start and the page size.
    static PagedLoader::Request pageRequest(int from);
    std::optional<int> applyPage(const QJsonValue &data, PagedLoader::Source source);
    void showFailure(const QString &text);

    PagedTable m_list;
    QPointer<BVTableView> m_dataTableView;
    QPointer<ui::HUD> m_toast;
};
