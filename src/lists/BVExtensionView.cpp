/*
 * Stacks extension rows inside a view that clips them. configureUI makes one row per dictionary in
 * the "up" array and, unless showType is 2, in the "down" array, pinning each row's sides at once.
 * configureConstraintsAtOnce, reached through updateConstraints, then gives each row its width
 * from m_maxWidth, lets each row place its cells and adds the vertical chain. Tags follow the
 * array position, so a skipped entry leaves a gap in the numbering.
 */
#include "lists/BVExtensionView.h"

#include "lists/BVExtensionRow.h"
#include "lists/ListStyle.h"
#include "platform/layout/LayoutAnchor.h"

using namespace ui;
namespace st = lists::style;

BVExtensionView::BVExtensionView()
{
    setClipsToBounds(true);
}

void BVExtensionView::configureUI(const QJsonObject &layout)
{
    // The stored layout marks the view as configured and blocks later calls.
    if (m_dictConfigure)
        return;
    m_dictConfigure = layout;
    m_showType = unsigned(st::integer(layout, QStringLiteral("showType")));
    auto makeRows = [this, &layout](const QString &key, int tagBase, QList<BVExtensionRow *> &rows) {
        int position = 0;
        for (const QJsonValue &value : st::array(layout, key)) {
            // A non-dictionary entry still uses up a position; for example, entries [row, 5, row]
            // give tags 6400 and 6402.
            if (!value.isObject()) {
                ++position;
                continue;
            }
            auto *row = new BVExtensionRow();
            row->configureUI(value.toObject());
            row->setTag(tagBase + position++);
            row->setTranslatesAutoresizingMaskIntoConstraints(false);
            rows.append(row);
            addSubview(row);
            LayoutConstraint::activate({ row->leftAnchor().constraintEqualTo(leftAnchor(), row->marginLeft()),
                                         rightAnchor().constraintEqualTo(row->rightAnchor(), row->marginRight()) });
        }
    };
    makeRows(QStringLiteral("up"), kUpRowTag, m_up);
    if (m_showType != 2)
        makeRows(QStringLiteral("down"), kDownRowTag, m_down);
}

void BVExtensionView::loadData(const QJsonValue &values)
{
    for (BVExtensionRow *row : m_up)
        row->loadData(values);
    for (BVExtensionRow *row : m_down)
        row->loadData(values);
}

void BVExtensionView::configureConstraintsAtOnce()
{
    if (m_didSetupConstraints)
        return;
    m_didSetupConstraints = true;
    for (BVExtensionRow *row : m_up + m_down) {
        // Each row gets its width before it builds its own constraints, because the row hands that
        // width on to its cells at that point.
        row->setMaxWidth(m_maxWidth - row->marginLeft() - row->marginRight());
        row->configureConstraintsAtOnce();
    }
    std::vector<LayoutConstraintPtr> all;
    // A column from the top: each row at the gap (upper's marginBottom + lower's marginTop).
    auto stack = [&](const QList<BVExtensionRow *> &column, bool tieBottom) {
        for (int i = 0; i < column.size(); ++i) {
            BVExtensionRow *row = column[i];
            if (i == 0)
                all.push_back(row->topAnchor().constraintEqualTo(topAnchor(), row->marginTop()));
            else
                all.push_back(row->topAnchor().constraintEqualTo(column[i - 1]->bottomAnchor(),
                                                                 column[i - 1]->marginBottom() + row->marginTop()));
        }
        if (tieBottom && !column.isEmpty())
            all.push_back(bottomAnchor().constraintEqualTo(column.last()->bottomAnchor(), column.last()->marginBottom()));
    };
    // Split layout: up rows hang from the top and down rows rise from the bottom, with the first
    // down row lowest; this code adds no link between the two groups.
    if (m_showType == 1) {
        stack(m_up, false);
        for (int k = 0; k < m_down.size(); ++k) {
            BVExtensionRow *row = m_down[k];
            if (k == 0)
                all.push_back(bottomAnchor().constraintEqualTo(row->bottomAnchor(), row->marginBottom()));
            else
                all.push_back(m_down[k - 1]->topAnchor().constraintEqualTo(
                    row->bottomAnchor(), row->marginBottom() + m_down[k - 1]->marginTop()));
        }
    } else {
        // Otherwise the down rows follow the up rows in reverse order, so the first down row ends
        // the column at the bottom and the view's height follows the column.
        QList<BVExtensionRow *> column = m_up;
        for (int k = int(m_down.size()) - 1; k >= 0; --k)
            column.append(m_down[k]);
        // With no rows at all, the view takes zero height.
        if (column.isEmpty())
            all.push_back(heightAnchor().constraintEqualToConstant(0));
        else
            stack(column, true);
    }
    LayoutConstraint::activate(all);
}

void BVExtensionView::updateConstraints()
{
    View::updateConstraints();
    configureConstraintsAtOnce();
}
