#pragma once

#include "core/net/RequestHandle.h"
#include "shell/QBCommonViewController.h"
#include "widgets/BVBaseTableViewCell.h"
#include "widgets/KWRefreshTableHeaderView.h"
#include "widgets/PagedTable.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/tables/TableRows.h"
#include "platform/tables/TableView.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QPointer>

#include "widgets/KWCoveredTableView.h"

namespace ui {
class HUD;
} // namespace ui

// The footer both favourite rows share: the type tag in the screen's colour and the date the
// member saved the item ("收藏于: MM-dd HH:mm").
class BVFavouriteCellFooter {
public:
    static constexpr double kFooterHeight = 35;
    // The date line of a favourite: the month-to-minute part of `createTime`, as much of it as
    // there is; "收藏于: " alone for a null or missing time.
    static QString createTimeText(const QJsonObject &item);

protected:
    void buildFooter(ui::View *parent, const QColor &mainColor, const QString &type);
    QPointer<ui::View> m_vFooter;
    QPointer<ui::Label> m_laType;
    QPointer<ui::Label> m_laCreateTime;
};

// An article or video favourite: title, brief, an optional picture on the right, the footer.
class BVFavouriteMixTextCell : public BVBaseTableViewCell, public BVFavouriteCellFooter {
    Q_OBJECT
public:
    static constexpr double kPicWidth = 100;
    static constexpr double kPicHeight = 60;

    explicit BVFavouriteMixTextCell(const QColor &mainColor);
    QString className() const override { return QStringLiteral("BVFavouriteMixTextCell"); }

    static QString getId(const QVariant &) { return QStringLiteral("news&livmedia"); }
    // 115 with a picture, 103.5 without.
    static double getHeight(const QVariant &item);
    void setData(const QVariant &item) override;

    ui::Label *laTitle() const { return m_laTitle.data(); }
    ui::Label *laBrief() const { return m_laBrief.data(); }
    ui::ImageView *ivPicture() const { return m_ivPicture.data(); }
    ui::Label *laType() const { return m_laType.data(); }
    ui::Label *laCreateTime() const { return m_laCreateTime.data(); }
    ui::View *vContent() const { return m_vContent.data(); }
    ui::View *vFooter() const { return m_vFooter.data(); }

private:
    QPointer<ui::View> m_vContent;
    QPointer<ui::Label> m_laTitle;
    QPointer<ui::Label> m_laBrief;
    QPointer<ui::ImageView> m_ivPicture;
    QString m_pictureUrl;
};

// An image-set favourite: the title, three pictures in a row, the footer.
class BVFavouritePhotosCell : public BVBaseTableViewCell, public BVFavouriteCellFooter {
    Q_OBJECT
public:
    explicit BVFavouritePhotosCell(const QColor &mainColor);
    QString className() const override { return QStringLiteral("BVFavouritePhotosCell"); }

    static double picWidth();
    static double picHeight();
    static QString getId(const QVariant &) { return QStringLiteral("tuji"); }
    static double getHeight(const QVariant &item);
    void setData(const QVariant &item) override;

    ui::Label *laTitle() const { return m_laTitle.data(); }
    ui::ImageView *ivPic(int index) const { return m_pics.value(index).data(); }
    ui::Label *laCreateTime() const { return m_laCreateTime.data(); }
    ui::Label *laType() const { return m_laType.data(); }

private:
    QPointer<ui::Label> m_laTitle;
    QList<QPointer<ui::ImageView>> m_pics;
    QStringList m_urls;
};

// "我的收藏": the signed-in member's favourites as the local store holds them, brought in step
// with the server's list page by page (10 a page, newest first). Pull down to refresh, pull up
// for more, tap to open, "编辑" to pick several and delete them on the server and here at once.
// The server's pages are a PagedTable on the covered table; the rows are the store's, 20 more
// at each page's end, whether or not the server answered.
class BVMyFavouriteViewController : public QBCommonViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public KWRefreshTableHeaderDelegate {
    Q_OBJECT
public:
    static constexpr int kPageSize = 10;
    static constexpr int kShowStep = 20;
    enum NavBarButtonType { navBarButtonDefault = 0, navBarButtonEditing = 1 };

    BVMyFavouriteViewController();
    ~BVMyFavouriteViewController() override;

    void viewDidLoad() override;

    void loadData(bool isRefresh);
    void showData(bool finish, bool isRefresh);
    void updateNavButton();
    void submitDeleteFavourite();
    void didTopLeftButtonTouched(ui::Button *sender) override;
    void didTopRightButtonTouched(ui::Button *sender) override;

    KWCoveredTableView *dataTableView() const { return m_dataTableView.data(); }
    const QList<QJsonValue> &dataItems() const { return m_shown.rows(); }
    int navBarButtonType() const { return m_navBarButtonType; }
    // The favourites picked in edit mode, by favourite id.
    const QMap<QString, QJsonObject> &selectedItems() const { return m_selectedItems; }
    ui::HUD *loadingHUD() const { return m_loadingHUD.data(); }

    // Table.
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForHeader(ui::TableView &tableView, int section) override;
    double heightForFooter(ui::TableView &tableView, int section) override;
    bool canEditRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    ui::TableViewCellEditingStyle editingStyleForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didDeselectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    // Refresh views.
    void refreshTableHeaderDidTriggerRefresh(KWRefreshTableHeaderView *view) override;
    std::optional<bool> refreshTableHeaderDataSourceIsLoading(KWRefreshTableHeaderView *view) override;
    std::optional<QDateTime> refreshTableHeaderDataSourceLastUpdated(KWRefreshTableHeaderView *view) override;

private:
    void endEditing();
    static bool knownType(const QString &type);
    static PagedLoader::Request pageRequest(int from);
    std::optional<int> applyPage(const QJsonValue &data, PagedLoader::Source source);

    QPointer<KWCoveredTableView> m_dataTableView;
    // The store's favourites the table shows.
    ui::TableRows<QJsonValue> m_shown;
    QJsonArray m_netItems;
    int m_navBarButtonType { navBarButtonDefault };
    QMap<QString, QJsonObject> m_selectedItems;
    QPointer<ui::HUD> m_loadingHUD;
    PagedTable m_list;
    RequestHandle m_deleteRequest;
};
