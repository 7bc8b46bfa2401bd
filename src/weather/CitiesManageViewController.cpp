/*
 * Runs the saved cities manager: viewDidLoad builds the top bar with an add button and, below it,
 * a plain table that is always editing and is bound to the city rows. The table callbacks read and
 * change that row list, and every delete, move or picker addition ends in tellDelegate, which
 * hands the delegate the whole list in its new order. Deletion is refused while one city remains.
 */
#include "weather/CitiesManageViewController.h"

#include "weather/SearchViewController.h"

#include "shell/Navigator.h"

#include "platform/controls/Label.h"
#include "platform/tables/TableViewCell.h"
#include "platform/text/Font.h"

namespace {

// Tag by which a reused cell's name label is found again in cellForRow.
constexpr int kNameLabelTag = 1001;

} // namespace

CitiesManageViewController::CitiesManageViewController() = default;

CitiesManageViewController::~CitiesManageViewController() = default;

void CitiesManageViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    configureTopBar();
    topBar().paint(ModuleChrome::forModule(QString()));
    topBar().setTitle(QStringLiteral("当前城市"));
    topBar().resetButton(TopBar::Side::Right, TopBar::packagedImage(QStringLiteral("bv_nav_add_nor.png")), TopBar::packagedImage(QStringLiteral("bv_nav_add_pre.png")));

    ui::View *top = topBar().view();
    const double topBottom = top ? top->frame().bottom() : 0;
    m_cityTableView = new ui::TableView(QRectF(0, topBottom, view()->width(), view()->height() - topBottom),
                                        ui::TableViewStyle::Plain);
    m_cityTableView->setBackgroundColor(Qt::transparent);
    m_cityTableView->setDataSource(this);
    m_cityTableView->setDelegate(this);
    // Inserted under the top bar in z-order, so the bar is drawn over the table.
    if (top)
        view()->insertSubviewBelow(m_cityTableView, top);
    else
        view()->addSubview(m_cityTableView);
    // Always editing: delete controls (where allowed) and reorder handles on every row.
    m_cityTableView->setEditing(true);
    // Must follow the table's creation: the row list is tied to this table, and removeAt in
    // commitEditingStyle passes it a row animation.
    m_cities.bind(m_cityTableView);
}

int CitiesManageViewController::numberOfRows(ui::TableView &, int)
{
    return int(m_cities.size());
}

double CitiesManageViewController::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    return kRowHeight;
}

ui::TableViewCell *CitiesManageViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = tableView.dequeueReusableCell(kCellIdentifier);
    // Only a new cell gets a label: full width, autoresizing and tagged kNameLabelTag; a reused
    // cell already has one.
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, kCellIdentifier);
        cell->setBackgroundColor(Qt::transparent);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        auto *label = new ui::Label(QRectF(0, 0, cell->contentView()->width(), kRowHeight));
        label->setTag(kNameLabelTag);
        label->setAutoresizingMask(ui::FlexibleWidth);
        cell->contentView()->addSubview(label);
        // m_firstLabel keeps only the label of the first cell created.
        if (!m_firstLabel)
            m_firstLabel = label;
    }
    // Frame and text are set on every call, for new and reused cells alike, because the city count
    // may have changed since the cell was last shown.
    auto *label = qobject_cast<ui::Label *>(cell->contentView()->viewWithTag(kNameLabelTag));
    if (label) {
        QRectF frame = label->frame();
        // A single city has no delete control: its name moves into the control's place.
        frame.moveLeft(m_cities.size() == 1 ? -20 : 0);
        label->setFrame(frame);
        label->setText(m_cities.at(indexPath.row));
    }
    return cell;
}

bool CitiesManageViewController::canEditRow(ui::TableView &, const ui::IndexPath &)
{
    return true;
}

bool CitiesManageViewController::canMoveRow(ui::TableView &, const ui::IndexPath &)
{
    return true;
}

ui::TableViewCellEditingStyle CitiesManageViewController::editingStyleForRow(ui::TableView &, const ui::IndexPath &)
{
    return m_cities.size() > 1 ? ui::TableViewCellEditingStyle::Delete : ui::TableViewCellEditingStyle::None;
}

void CitiesManageViewController::commitEditingStyle(ui::TableView &tableView, ui::TableViewCellEditingStyle style,
                                                    const ui::IndexPath &indexPath)
{
    // The last city stays.
    if (style != ui::TableViewCellEditingStyle::Delete || m_cities.size() <= 1)
        return;
    m_cities.removeAt(indexPath.row, ui::TableViewRowAnimation::Automatic);
    // The rows left may have lost their delete controls (a single city has none).
    tableView.reloadData();
    tellDelegate();
}

void CitiesManageViewController::moveRow(ui::TableView &, const ui::IndexPath &from, const ui::IndexPath &to)
{
    // Mirrors the handle drag in the list, e.g. moving row 2 to 0 turns A, B, C into C, A, B, then
    // reports it.
    m_cities.moved(from.row, to.row);
    tellDelegate();
}

void CitiesManageViewController::passCityName(const QString &name)
{
    // Duplicates are matched by exact name; the notice shows and nothing is reported.
    if (m_cities.rows().contains(name)) {
        notice().show(QStringLiteral("提示"), QStringLiteral("当前城市已存在"));
        return;
    }
    m_cities.append(name);
    tellDelegate();
}

void CitiesManageViewController::tellDelegate()
{
    // The delegate slot may be empty, in which case nothing is sent.
    if (CitiesManageViewControllerDelegate *delegate = m_delegate)
        delegate->getNewCityArry(m_cities.rows());
}

void CitiesManageViewController::didTopLeftButtonTouched(ui::Button *)
{
    Navigator::pop(this);
}

void CitiesManageViewController::didTopRightButtonTouched(ui::Button *)
{
    // The picker reports its choice back through passCityName.
    auto *picker = new SearchViewController;
    picker->setSearchCityViewControllerdelegate(this);
    Navigator::show(picker, this);
}
