/*
 * Runs the favourites screen as two tabs, articles and image sets, each with its own covered table
 * inside a slide-switch view. Selecting a tab makes its table the current one, binds m_records to
 * it and reads that tab's records from DataManage. numberOfRows and cellForRow then read rows from
 * the records shown on the table they are asked about. The top-right button toggles delete
 * editing, and each delete removes the record from the store and then from the table. An empty tab
 * shows a centred placeholder picture in the table's background view.
 */
#include "settings/CollectViewController.h"

#include "core/Theme.h"
#include "settings/CellForNews.h"
#include "settings/CellForTujiList.h"
#include "settings/SettingsKit.h"
#include "shell/ScreenKit.h"

#include "shell/Navigator.h"

#include "widgets/KWCoveredTableView.h"

#include "core/config/UIImageExtend.h"
#include "core/image/KWImageDownloader.h"
#include "core/store/DataManage.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/navigation/NavigationController.h"
#include "platform/runtime/Guard.h"
#include "platform/views/Animation.h"

namespace {

constexpr int kEmptyTag = 4321;

} // namespace

CollectViewController::CollectViewController() = default;

CollectViewController::~CollectViewController() = default;

// Gives the tables as plain pointers; any table already destroyed appears as null.
QList<KWCoveredTableView *> CollectViewController::tableViewArray() const
{
    QList<KWCoveredTableView *> tables;
    for (const auto &table : m_tableViewArray)
        tables << table.data();
    return tables;
}

void CollectViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    view()->setBackgroundColor(theme::pageBackground());
    configureTopBar();
    topBar().paint(ModuleChrome::forModule(QString()));
    topBar().setTitle(QStringLiteral("我的收藏"));
    // Starting at -1 lets the first selection of tab 0 pass the repeat check in
    // slideSwitchViewDidselectTab.
    m_selectNum = -1;
    if (ui::Button *toggle = topBar().rightButton()) {
        const QSizeF size = toggle->frame().size();
        // Rescales each image to twice the button size and marks it as scale 2. A missing image is
        // passed through unchanged.
        const auto sized = [size](const QString &name) {
            const ui::Image image = TopBar::packagedImage(name);
            return image.isNull() ? image : ui::Image(UIImageExtend::rescaleImageToSize(image.image(), size * 2), 2);
        };
        toggle->setImage(sized(QStringLiteral("bv_sh_submit_close_nor.png")), ui::ControlStateNormal);
        toggle->setImage(sized(QStringLiteral("bv_sh_submit_ok_nor.png")), ui::ControlStateSelected);
        toggle->setHidden(false);
    }
    createTableView();
    slideSwitchViewDidselectTab(m_slideSwitchView, 0);
}

void CollectViewController::createTableView()
{
    const double W = view()->width();
    ui::View *top = topBar().view();
    // The cover spans the top bar plus 44 for the tab strip; heightForHeader returns it, so the
    // first row starts below both.
    const double coverHeight = (top ? top->frame().bottom() : 0) + 44;
    const QStringList titles { QStringLiteral("文章收藏"), QStringLiteral("图集收藏") };
    for (int i = 0; i < 2; ++i) {
        // The tables are laid side by side, one screen width apart; each title becomes its tab's
        // label.
        auto *table = new KWCoveredTableView(QRectF(i * W, 0, W, view()->height()));
        table->setTopCoverHeight(coverHeight);
        table->setTopCoverColor(view()->backgroundColor());
        table->setShowTop(false);
        table->setShowBottom(false);
        table->setBackgroundColor(Qt::transparent);
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        table->setScrollsToTop(false);
        table->setTitle(titles.at(i));
        m_tableViewArray << table;
    }
    m_slideSwitchView = new SUNSlideSwitchView(QRectF(0, 0, W, view()->height()));
    m_slideSwitchView->setColumnHeight(36);
    m_slideSwitchView->setBackgroundColor(Qt::transparent);
    m_slideSwitchView->topScrollView()->setBackgroundColor(view()->backgroundColor());
    m_slideSwitchView->tabItemNormalColor = theme::columnTitle();
    m_slideSwitchView->tabItemSelectedColor = topBar().navColor();
    m_slideSwitchView->shadowImageColor = topBar().navColor();
    m_slideSwitchView->shadowImageHeight = 2;
    m_slideSwitchView->shadowImagePosition = SUNSlideSwitchView::Underline;
    m_slideSwitchView->itemTextSize = 14;
    m_slideSwitchView->itemMargin = 10;
    m_slideSwitchView->averageLayout = true;
    m_slideSwitchView->setSlideSwitchViewDelegate(this);
    if (top)
        view()->insertSubviewBelow(m_slideSwitchView, top);
    else
        view()->addSubview(m_slideSwitchView);
    // Builds the tabs last, once the tables exist and the delegate is set.
    m_slideSwitchView->buildUI();
}

unsigned CollectViewController::numberOfTab(SUNSlideSwitchView *)
{
    return unsigned(m_tableViewArray.size());
}

ui::View *CollectViewController::slideSwitchViewViewOfTab(SUNSlideSwitchView *, unsigned index)
{
    // An index past the tables gives no view.
    return index < unsigned(m_tableViewArray.size()) ? m_tableViewArray.at(int(index)).data() : nullptr;
}

void CollectViewController::readRecords()
{
    // Tab 0 reads type 0 and every other value, -1 included, reads type 1.
    m_records.replace(DataManage::shareDataManage().getCollectDataByType(kTable, m_selectNum != 0 ? 1 : 0));
}

ui::ImageView *CollectViewController::emptyImage(KWCoveredTableView *table) const
{
    if (!table || !table->backgroundView())
        return nullptr;
    return qobject_cast<ui::ImageView *>(table->backgroundView()->viewWithTag(kEmptyTag));
}

// The background view is made on first use. Its children are deleted on every call, so there is
// never more than one placeholder.
void CollectViewController::showEmptyImage(bool shown)
{
    if (!m_collectTableView)
        return;
    ui::View *background = m_collectTableView->backgroundView();
    if (!background) {
        background = new ui::View(m_collectTableView->bounds());
        background->setBackgroundColor(Qt::transparent);
        m_collectTableView->setBackgroundView(background);
    }
    for (ui::View *child : background->subviews())
        delete child;
    if (!shown)
        return;
    auto *picture = new ui::ImageView(QRectF(0, 0, 150, 150));
    picture->setTag(kEmptyTag);
    picture->setImage(TopBar::packagedImage(kEmptyImage));
    const QRectF bounds = background->bounds();
    // Centres the 150 square: in 320 × 480 bounds it lands at (85, 165).
    picture->setFrame(QRectF(bounds.center().x() - 75, bounds.center().y() - 75, 150, 150));
    background->addSubview(picture);
}

void CollectViewController::slideSwitchViewDidselectTab(SUNSlideSwitchView *, unsigned index)
{
    // Selecting the current tab again, or an index past the tables, changes nothing.
    if (int(index) == m_selectNum || index >= unsigned(m_tableViewArray.size()))
        return;
    // Leaves editing on the table being left and resets the toggle, so the new tab starts out of
    // editing.
    if (m_collectTableView)
        m_collectTableView->setEditing(false, true);
    if (ui::Button *toggle = topBar().rightButton())
        toggle->setSelected(false);
    m_selectNum = int(index);
    m_collectTableView = m_tableViewArray.at(m_selectNum);
    m_collectTableView->setDataSource(this);
    m_collectTableView->setDelegate(this);
    // The table left shows nothing from now on; this one the records of its tab.
    m_records.clear();
    // Binds first, so reading the records fills the newly current table.
    m_records.bind(m_collectTableView);
    readRecords();
    showEmptyImage(m_records.isEmpty());
}

void CollectViewController::viewWillAppear(bool animated)
{
    QBCommonViewController::viewWillAppear(animated);
    // Reads the records again on each return, so the table shows what the store holds now.
    if (m_selectNum == 0 || m_selectNum == 1)
        readRecords();
    else
        m_records.clear();
}

void CollectViewController::didTopRightButtonTouched(ui::Button *sender)
{
    ui::Button *toggle = sender ? sender : topBar().rightButton();
    // With no records there is nothing to delete, so the toggle stays off.
    if (m_records.isEmpty()) {
        notice().show(QStringLiteral("此栏目下无收藏数据"), QString());
        return;
    }
    if (!toggle || !m_collectTableView)
        return;
    toggle->setSelected(!toggle->isSelected());
    m_collectTableView->setEditing(toggle->isSelected(), true);
}

int CollectViewController::numberOfRows(ui::TableView &tableView, int)
{
    // A table with no record list shown on it reports no rows.
    const auto *records = ui::TableRows<CollectModel>::shownOn(tableView);
    return records ? int(records->size()) : 0;
}

double CollectViewController::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    // The height follows the selected tab rather than the table being asked.
    return m_selectNum == 0 ? CellForNews::kHeight : CellForTujiList::kHeight;
}

double CollectViewController::heightForHeader(ui::TableView &tableView, int)
{
    auto *covered = qobject_cast<KWCoveredTableView *>(&tableView);
    // Gives an empty header as tall as the cover, so the rows begin below it; any other table gets
    // no header.
    return covered ? covered->topCoverHeight() : 0;
}

ui::View *CollectViewController::viewForHeader(ui::TableView &, int)
{
    return new ui::View(QRectF());
}

// Downloads an image into a view of a cell. Before setting the image, the callback checks that the
// table, cell and view still exist and that the cell has not been reused for another row. A cell
// with no index path still gets the image. The image is resized to twice the view's size at scale
// 2, and only a network load fades in over 0.5 s.
void CollectViewController::loadImage(ui::TableView &tableView, ui::TableViewCell *cell, const ui::IndexPath &indexPath,
                                      ui::ImageView *target, const QString &url)
{
    if (url.isEmpty() || !target)
        return;
    QPointer<ui::TableView> table = &tableView;
    QPointer<ui::TableViewCell> holder = cell;
    QPointer<ui::ImageView> view = target;
    screenkit::imageDownloader().downloadImage(
        url, [table, holder, view, indexPath](const QImage &image, HttpError *, bool fromCache) {
            if (!table || !holder || !view || image.isNull())
                return;
            const std::optional<ui::IndexPath> now = table->indexPathForCell(holder);
            if (now && *now != indexPath)
                return;
            const QSizeF size = view->frame().size() * 2;
            view->setImage(ui::Image(UIImageExtend::resizeImageWithSize(image, size), 2));
            if (!fromCache) {
                view->setAlpha(0);
                ui::animate(0.5, [view] {
                    if (view)
                        view->setAlpha(1);
                });
            }
        });
}

ui::TableViewCell *CollectViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    const CollectModel &record = ui::TableRows<CollectModel>::shownOn(tableView)->at(indexPath.row);
    if (m_selectNum == 0) {
        auto *cell = qobject_cast<CellForNews *>(tableView.dequeueReusableCell(QStringLiteral("CellForCollect")));
        if (!cell) {
            cell = new CellForNews(QStringLiteral("CellForCollect"));
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
        }
        cell->loadNewsData(record);
        // The placeholder is set first, so a reused cell does not keep the previous row's picture
        // while the download runs.
        cell->headPic()->setImage(TopBar::packagedImage(QStringLiteral("160x120.png")));
        if (!record.model_ImageUrlArray.isEmpty())
            loadImage(tableView, cell, indexPath, cell->headPic(), record.model_ImageUrlArray.first());
        return cell;
    }
    auto *cell = qobject_cast<CellForTujiList *>(tableView.dequeueReusableCell(QStringLiteral("CellForTujiCollect")));
    if (!cell) {
        cell = new CellForTujiList(QStringLiteral("CellForTujiCollect"));
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    cell->titleLabel()->setText(record.model_Title);
    cell->timeLabel()->setText(QStringLiteral("收藏时间: %1").arg(record.model_CollectTime));
    cell->picCountLabel()->setText(QStringLiteral("%1图").arg(record.model_Tuji_Count));
    // Thumbnails beyond the number of URLs are hidden, and at most three are loaded.
    cell->setThumbImgeCount(int(record.model_ImageUrlArray.size()));
    const QList<ui::ImageView *> thumbs { cell->firstImage(), cell->secondImage(), cell->thirdImage() };
    for (ui::ImageView *thumb : thumbs)
        thumb->setImage(TopBar::packagedImage(QStringLiteral("80x80.png")));
    for (int i = 0; i < record.model_ImageUrlArray.size() && i < thumbs.size(); ++i)
        loadImage(tableView, cell, indexPath, thumbs.at(i), record.model_ImageUrlArray.at(i));
    return cell;
}

void CollectViewController::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    tableView.deselectRow(indexPath, false);
    const CollectModel &record = ui::TableRows<CollectModel>::shownOn(tableView)->at(indexPath.row);
    // Opens the detail screen from the record's module id and detail id.
    ui::ViewController *screen =
        Navigator::navigateToControllerWithOutLink(QString(), record.model_ModuleId, record.model_DetailId, QString());
    Navigator::show(screen, this);
}

bool CollectViewController::canEditRow(ui::TableView &, const ui::IndexPath &)
{
    return true;
}

ui::TableViewCellEditingStyle CollectViewController::editingStyleForRow(ui::TableView &, const ui::IndexPath &)
{
    return ui::TableViewCellEditingStyle::Delete;
}

void CollectViewController::commitEditingStyle(ui::TableView &tableView, ui::TableViewCellEditingStyle style,
                                               const ui::IndexPath &indexPath)
{
    if (style != ui::TableViewCellEditingStyle::Delete)
        return;
    // A copy is taken, because removeAt drops the record from the list.
    const CollectModel record = m_records.at(indexPath.row);
    DataManage::shareDataManage().deleteCollectData(kTable, record.model_ModuleId, record.model_DetailId);
    m_records.removeAt(indexPath.row, ui::TableViewRowAnimation::Fade);
    // After the last delete, editing ends, the toggle is reset and the placeholder is shown.
    if (m_records.isEmpty()) {
        if (ui::Button *toggle = topBar().rightButton())
            toggle->setSelected(false);
        tableView.setEditing(false, true);
        showEmptyImage(true);
    }
}
