/*
 * The subscription screen: a plain table with one row per module from the configuration, each
 * showing the module's name and a mark for whether it is subscribed. Tapping a row adds the
 * module's id to, or removes it from, a list kept in user defaults under kStoreKey, then reloads
 * the table. Until any list has been stored, each row's state comes from the module's own is_sub
 * value. Leaving the screen writes "refresh" under "dingyue" in user defaults.
 */
#include "settings/SubscibeViewController.h"

#include "settings/SettingsKit.h"

#include "core/Theme.h"
#include "core/config/Json_Decoder.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"
#include "platform/tables/TableViewCell.h"
#include "platform/text/Font.h"

SubscibeViewController::SubscibeViewController() = default;

SubscibeViewController::~SubscibeViewController() = default;

void SubscibeViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    view()->setBackgroundColor(theme::pageBackground());
    configureTopBar();
    topBar().paint(ModuleChrome::forModule(idString()));
    topBar().setTitle(QStringLiteral("订阅"));
    // The top bar's right button is removed from its superview, so this screen has no right-hand
    // action.
    if (ui::Button *right = topBar().rightButton())
        right->removeFromSuperview();
    // The modules are read before the table is made, so the table's first reload already has its
    // rows.
    m_itemsArray = Json_Decoder::get_modulesConfigure();
    configureTableView();
}

void SubscibeViewController::viewWillDisappear(bool animated)
{
    QBCommonViewController::viewWillDisappear(animated);
    platform::UserDefaults::standard().setString(QStringLiteral("dingyue"), QStringLiteral("refresh"));
}

void SubscibeViewController::configureTableView()
{
    ui::View *top = topBar().view();
    const double topHeight = top ? top->frame().height() : 0;
    // The table starts under the top bar and fills the rest of the view. Without a top bar its
    // height counts as 0 and the table fills the whole view.
    m_subscibeTableView = new ui::TableView(QRectF(0, topHeight, view()->width(), view()->height() - topHeight),
                                            ui::TableViewStyle::Plain);
    m_subscibeTableView->setBackgroundColor(Qt::transparent);
    m_subscibeTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_subscibeTableView->setDataSource(this);
    m_subscibeTableView->setDelegate(this);
    // Inserting the table below the top bar keeps the bar drawn over rows that scroll under it.
    if (top)
        view()->insertSubviewBelow(m_subscibeTableView, top);
    else
        view()->addSubview(m_subscibeTableView);
    m_subscibeTableView->reloadData();
}

std::optional<QStringList> SubscibeViewController::storedModules()
{
    const QVariant stored = platform::UserDefaults::standard().value(kStoreKey);
    // A missing or null stored value means nothing has been stored yet, which is not the same as
    // an empty list. An empty stored list yields an empty list, and every row then reads as not
    // subscribed.
    if (!stored.isValid() || stored.isNull())
        return std::nullopt;
    QStringList ids;
    for (const QVariant &id : stored.toList())
        ids << id.toString();
    return ids;
}

bool SubscibeViewController::isSubscribed(const PlistModuleListModel &module) const
{
    // Once any list is stored it alone decides every row, and is_sub is no longer read.
    if (const std::optional<QStringList> stored = storedModules())
        return stored->contains(module.moduleIdStr());
    return platform::json::integerValue(module.is_sub()) != 0;
}

int SubscibeViewController::numberOfRows(ui::TableView &, int)
{
    return int(m_itemsArray.size());
}

double SubscibeViewController::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    return kRowHeight;
}

ui::TableViewCell *SubscibeViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = settingskit::emptiedCell(tableView, kCellIdentifier);
    ui::View *content = cell->contentView();
    // A row outside the module list gets the emptied cell with nothing in it.
    if (indexPath.row < 0 || indexPath.row >= m_itemsArray.size())
        return cell;
    const PlistModuleListModel &module = m_itemsArray.at(indexPath.row);
    const double W = tableView.width();
    auto *name = new ui::Label(QRectF(22, 20, W - 90, 24));
    name->setBackgroundColor(Qt::transparent);
    name->setFont(ui::Font::systemFont(18));
    name->setTextColor(Qt::black);
    name->setText(module.nameStr());
    content->addSubview(name);
    auto *line = new ui::View(QRectF(0, 63, W, 0.5));
    line->setBackgroundColor(theme::rule());
    content->addSubview(line);
    auto *divider = new ui::View(QRectF(W - 70, 12, 0.5, 40));
    divider->setBackgroundColor(theme::rule());
    content->addSubview(divider);
    // The mark's object name is set to the image's file name, so the chosen state can be read back
    // from the view.
    const QString markName = isSubscribed(module) ? QStringLiteral("pelto_rss_confirm.png") : QStringLiteral("pelto_rss_add.png");
    auto *mark = new ui::ImageView(QRectF(W - 50, 19, 25, 25));
    mark->setImage(TopBar::packagedImage(markName));
    mark->setObjectName(markName);
    content->addSubview(mark);
    return cell;
}

void SubscibeViewController::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_itemsArray.size())
        return;
    const QString id = m_itemsArray.at(indexPath.row).moduleIdStr();
    // Toggles the id: with ["a"] stored, tapping "b" stores ["a", "b"] and tapping "a" then stores
    // ["b"]. With nothing stored, the first tap stores a list holding only that id.
    QStringList stored = storedModules().value_or(QStringList());
    if (stored.contains(id))
        stored.removeAll(id);
    else
        stored << id;
    platform::UserDefaults::standard().setValue(kStoreKey, QVariant(stored));
    tableView.reloadData();
}
