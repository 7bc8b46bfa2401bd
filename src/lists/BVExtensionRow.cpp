/*
 * Builds an extension row from a row dictionary. configureUI reads margins, paddings and the line
 * count, then makes one cell per dictionary in the left and right arrays.
 * configureConstraintsAtOnce, run from updateConstraints, hands each cell a width and places the
 * two groups. Left cells chain rightwards from the leading edge, right cells chain leftwards from
 * the trailing edge, and the row is at least as tall as each cell plus its paddings. The row is
 * each cell's delegate and re-runs a cell's constraint pass when the cell reports it has emptied.
 */
#include "lists/BVExtensionRow.h"

#include "lists/BVExtensionView.h"
#include "lists/ListStyle.h"
#include "platform/controls/Label.h"
#include "platform/layout/LayoutAnchor.h"
#include "platform/layout/LayoutPriority.h"

#include <algorithm>

using namespace ui;
namespace st = lists::style;

BVExtensionRow::BVExtensionRow() = default;

// Cells are configured before they join the row, and their tag records group and position; for
// example, the third right cell gets 6702.
BVExtensionCell *BVExtensionRow::makeCell(const QJsonObject &dictionary, int lines, int tag)
{
    auto *cell = new BVExtensionCell(lines);
    cell->configureUI(dictionary);
    cell->setTranslatesAutoresizingMaskIntoConstraints(false);
    cell->setDelegate(this);
    cell->setTag(tag);
    addSubview(cell);
    return cell;
}

void BVExtensionRow::configureUI(const QJsonObject &rowDictionary)
{
    // A stored dictionary marks the row as configured, so repeat calls change nothing.
    if (m_dictConfigure)
        return;
    m_marginTop = st::number(rowDictionary, QStringLiteral("marginTop"));
    m_marginLeft = st::number(rowDictionary, QStringLiteral("marginLeft"));
    m_marginBottom = st::number(rowDictionary, QStringLiteral("marginBottom"));
    m_marginRight = st::number(rowDictionary, QStringLiteral("marginRight"));
    m_paddingTop = st::number(rowDictionary, QStringLiteral("paddingTop"));
    m_paddingBottom = st::number(rowDictionary, QStringLiteral("paddingBottom"));
    m_numberOfLines = int(st::integer(rowDictionary, QStringLiteral("lineNum")));
    // The copy kept as dictConfigure lacks the layout fields read above but keeps the cell arrays
    // and any other keys.
    QJsonObject copy = rowDictionary;
    for (const char *key : { "marginTop", "marginLeft", "marginBottom", "marginRight", "paddingTop", "paddingBottom",
                             "lineNum" })
        copy.remove(QLatin1String(key));
    m_dictConfigure = copy;

    QList<QJsonObject> left;
    QList<QJsonObject> right;
    // Non-dictionary entries in either array are dropped without keeping a slot, so tags count
    // only the cells actually made.
    for (const QJsonValue &value : st::array(rowDictionary, QStringLiteral("left")))
        if (value.isObject())
            left.append(value.toObject());
    for (const QJsonValue &value : st::array(rowDictionary, QStringLiteral("right")))
        if (value.isObject())
            right.append(value.toObject());
    // Example for a wrapping row with left [A, B, C] and right [D]: left becomes [A] and right
    // becomes [B, C, D], so B ends up as the right-most cell of the right group.
    if (!isSingleLine()) {
        // Negative line counts become 0 before they reach the left cell.
        if (m_numberOfLines < 0)
            m_numberOfLines = 0;
        // The second and later left cells join the right group, ahead of its own cells.
        const QList<QJsonObject> rest = left.mid(1);
        left = left.mid(0, 1);
        right = rest + right;
    }
    for (int i = 0; i < left.size(); ++i)
        m_left.append(makeCell(left[i], m_numberOfLines, kLeftCellTag + i));
    // Right cells get one line whatever lineNum says.
    for (int i = 0; i < right.size(); ++i)
        m_right.append(makeCell(right[i], 1, kRightCellTag + i));
}

void BVExtensionRow::loadData(const QJsonValue &values)
{
    for (BVExtensionCell *cell : m_left)
        cell->loadData(values);
    for (BVExtensionCell *cell : m_right)
        cell->loadData(values);
}

void BVExtensionRow::configureConstraintsAtOnce()
{
    // The flag is set only once configureUI has run, so an early call leaves setup for a later
    // pass.
    if (m_didSetupConstraints || !m_dictConfigure)
        return;
    m_didSetupConstraints = true;
    // A zero width is taken from an enclosing BVExtensionView, less this row's side margins; under
    // any other superview it stays 0.
    if (m_maxWidth == 0) {
        if (auto *view = qobject_cast<BVExtensionView *>(superview()))
            m_maxWidth = view->maxWidth() - m_marginLeft - m_marginRight;
    }
    // Each cell's width excludes its own side margins; for example, a 300-wide row with a cell
    // margined 8 and 4 gives 288.
    for (BVExtensionCell *cell : m_left)
        cell->setMaxWidth(m_maxWidth - cell->marginLeft() - cell->marginRight());
    for (BVExtensionCell *cell : m_right)
        cell->setMaxWidth(m_maxWidth - cell->marginLeft() - cell->marginRight());

    std::vector<LayoutConstraintPtr> all;
    const bool single = isSingleLine();
    for (int i = 0; i < m_left.size(); ++i) {
        BVExtensionCell *cell = m_left[i];
        // Top and bottom are inequalities, so the row only has to fit each cell plus the paddings.
        all.push_back(cell->topAnchor().constraintGreaterThanOrEqualTo(topAnchor(), m_paddingTop));
        all.push_back(bottomAnchor().constraintGreaterThanOrEqualTo(cell->bottomAnchor(), m_paddingBottom));
        if (i == 0) {
            all.push_back(cell->leadingAnchor().constraintEqualTo(leadingAnchor(), cell->marginLeft()));
            // On a wrapping row the single left cell is pinned at both edges, so its text wraps
            // within the row's width.
            if (!single)
                all.push_back(trailingAnchor().constraintEqualTo(cell->trailingAnchor(), cell->marginRight()));
        } else {
            BVExtensionCell *previous = m_left[i - 1];
            all.push_back(cell->leadingAnchor().constraintEqualTo(previous->trailingAnchor(),
                                                                  previous->marginRight() + cell->marginLeft()));
            // Each later left cell shares the previous cell's vertical centre.
            all.push_back(cell->centerYAnchor().constraintEqualTo(previous->centerYAnchor()));
        }
    }
    for (int i = 0; i < m_right.size(); ++i) {
        BVExtensionCell *cell = m_right[i];
        // Right cells get a top bound only on a single-line row.
        if (single)
            all.push_back(cell->topAnchor().constraintGreaterThanOrEqualTo(topAnchor(), m_paddingTop));
        all.push_back(bottomAnchor().constraintGreaterThanOrEqualTo(cell->bottomAnchor(), m_paddingBottom));
        if (i == 0) {
            all.push_back(trailingAnchor().constraintEqualTo(cell->trailingAnchor(), cell->marginRight()));
        } else {
            BVExtensionCell *previous = m_right[i - 1];
            // Each later right cell sits left of the one before it, the gap being the sum of their
            // facing margins.
            all.push_back(previous->leadingAnchor().constraintEqualTo(cell->trailingAnchor(),
                                                                      cell->marginRight() + previous->marginLeft()));
            all.push_back(cell->centerYAnchor().constraintEqualTo(previous->centerYAnchor()));
        }
    }
    // Only a single-line row with both groups ties them together, by centring the first right cell
    // on the first left cell.
    if (single && !m_left.isEmpty() && !m_right.isEmpty()) {
        all.push_back(m_right[0]->centerYAnchor().constraintEqualTo(m_left[0]->centerYAnchor()));
        // On a narrow row the left texts give way to the right group (truncated at their tail)
        // rather than running under it; the left-most gives way last.
        BVExtensionCell *lastLeft = m_left.last();
        BVExtensionCell *leftMostRight = m_right.last();
        // This inequality keeps the last left cell from reaching the left-most right cell.
        all.push_back(leftMostRight->leadingAnchor().constraintGreaterThanOrEqualTo(
            lastLeft->trailingAnchor(), lastLeft->marginRight() + leftMostRight->marginLeft()));
        for (int i = 0; i < m_left.size(); ++i) {
            // Priorities fall by one per cell from DefaultHigh - 1 and stop falling at DefaultHigh
            // - 41; for example, i = 2 gives DefaultHigh - 3 and i = 50 gives DefaultHigh - 41.
            m_left[i]->lblText()->setContentCompressionResistancePriority(
                LayoutPriority::DefaultHigh - 1 - std::min(i, 40), LayoutAxis::Horizontal);
        }
    }
    LayoutConstraint::activate(all);
}

void BVExtensionRow::updateConstraints()
{
    View::updateConstraints();
    configureConstraintsAtOnce();
}

void BVExtensionRow::extensionCellDidClearConstraintsConstant(BVExtensionCell *cell)
{
    // Marking and then updating runs the cell's constraint pass now instead of at the next layout.
    cell->setNeedsUpdateConstraints();
    cell->updateConstraintsIfNeeded();
}

void BVExtensionRow::extensionCellDidFillConstraintsConstant(BVExtensionCell *cell)
{
    // Filling needs no action from the row.
    Q_UNUSED(cell);
}
