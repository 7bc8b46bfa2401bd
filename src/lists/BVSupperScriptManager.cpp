/*
 * Places badges on host views and lets them collapse and reappear. loadSupperScriptWithViews reads
 * numbered corner entries, adds one BVSupperScriptView per entry to the host chosen by onFather,
 * groups the badges by host and corner and then builds constraints once. loadSupperScriptData
 * passes item data to every badge. Badges of a corner chain outwards from its side edge, except
 * with showType 1, where each one measures from the edge itself. When a badge's content empties or
 * fills, the manager swaps between a host-proportional width and zero width using the Rules stored
 * for that badge.
 */
#include "lists/BVSupperScriptManager.h"

#include "lists/ListStyle.h"
#include "platform/layout/LayoutAnchor.h"
#include "platform/runtime/Log.h"

#include <algorithm>
#include <cstdlib>

using namespace ui;
namespace st = lists::style;

void BVSupperScriptManager::loadSupperScriptWithViews(const QList<View *> &views, const QJsonValue &config)
{
    // A config that is not a dictionary adds no badges and builds no constraints.
    if (!config.isObject())
        return;
    const QJsonObject corners = config.toObject();
    // Absolute values make negative numbers in the dictionary count as positive.
    m_type = quint64(std::abs(int(st::integer(corners, QStringLiteral("showType")))));
    // Entries are read as corner1, corner2 and so on; the first missing or empty entry ends the
    // scan, so corner3 is ignored when corner2 is absent.
    for (quint64 i = 1; i <= m_maxSupperScriptCount; ++i) {
        const QJsonValue entry = corners.value(QStringLiteral("corner%1").arg(i));
        if (!entry.isObject() || entry.toObject().isEmpty())
            break;
        const QJsonObject badge = entry.toObject();
        const int father = std::abs(int(st::integer(badge, QStringLiteral("onFather"))));
        const int position = std::abs(int(st::integer(badge, QStringLiteral("position"))));
        // Position 5 is accepted only on the first host.
        if (position == 5 && father != 1)
            continue;
        // onFather is a 1-based index into views; 0 or a number past the list is logged and
        // skipped.
        if (father == 0 || father > views.size()) {
            platform::Log::line(QStringLiteral("暂不支持id为 %1 类型的控件添加角标").arg(father));
            continue;
        }
        View *parent = views.at(father - 1);
        if (!parent) {
            platform::Log::line(QStringLiteral("<null>"));
            continue;
        }
        const int tag = std::abs(int(st::integer(badge, QStringLiteral("superscript_id"))));
        // A host that already holds a subview with the badge's tag gets no second badge.
        if (parent->viewWithTag(tag))
            continue;
        auto *view = new BVSupperScriptView();
        view->setDelegate(this);
        parent->addSubview(view);
        view->updateSupperScriptLayoutWithType(m_type, badge);
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Insertion order sets each badge's predecessor in its corner chain.
        m_supperScriptsDict[father][position].append(view);
        m_supperScripts.append(view);
    }
    configureConstraintsAtOnce();
}

void BVSupperScriptManager::loadSupperScriptData(const QJsonObject &item)
{
    for (BVSupperScriptView *view : m_supperScripts)
        view->loadSupperScriptData(item);
}

BVSupperScriptView *BVSupperScriptManager::lastSuperScript(BVSupperScriptView *view) const
{
    // Returns the badge just before this one in the same host and corner, or null for the first
    // one.
    const QList<BVSupperScriptView *> corner = m_supperScriptsDict.value(view->parent()).value(view->position());
    const qsizetype index = corner.indexOf(view);
    return index > 0 ? corner.at(index - 1) : nullptr;
}

QRectF BVSupperScriptManager::lastSupperScriptFrameInParent(View *parent, quint64 position) const
{
    QRectF frame;
    // Every subview is scanned, so the frame of the last matching badge wins; a null rect means
    // none matched.
    for (View *subview : parent->subviews()) {
        auto *badge = qobject_cast<BVSupperScriptView *>(subview);
        if (badge && quint64(badge->position()) == position)
            frame = badge->frame();
    }
    return frame;
}

double BVSupperScriptManager::shownDistance(BVSupperScriptView *view) const
{
    // Example on a left corner: the first badge sits marginLeft from the edge, and a second sits
    // the first's marginRight plus its own marginLeft beyond the first. With showType 1, every
    // badge measures from the edge.
    BVSupperScriptView *previous = m_type != 1 ? lastSuperScript(view) : nullptr;
    const bool leftSide = view->position() == 1 || view->position() == 3;
    if (!previous)
        return leftSide ? view->marginLeft() : view->marginRight();
    return leftSide ? previous->marginRight() + view->marginLeft() : previous->marginLeft() + view->marginRight();
}

bool BVSupperScriptManager::isShown(BVSupperScriptView *view) const
{
    const auto found = m_rules.find(view);
    // A badge counts as shown while its proportional width rule is active, which the fill and
    // clear callbacks toggle.
    return found != m_rules.end() && found->second.width->isActive();
}

BVSupperScriptManager::CornerExtent BVSupperScriptManager::cornerExtent(int parentNumber, int position,
                                                                          double hostWidth) const
{
    CornerExtent extent;
    // Where the previous badge of the corner ends, measured from the corner's side edge: a
    // collapsed badge ends where it starts.
    double chainEnd = 0;
    for (BVSupperScriptView *view : m_supperScriptsDict.value(parentNumber).value(position)) {
        const bool shown = isShown(view);
        // Example: two shown badges on a 200-wide host with fatherScale 0.1 and distances 4 and 6.
        // The first ends at 4 + 20 = 24, the second at 24 + 6 + 20 = 50, so reach is 50. A hidden
        // badge adds nothing to the chain.
        const double start = m_type == 1 ? 0 : chainEnd;
        const double width = shown ? hostWidth * view->fatherScale() : 0;
        const double end = start + (shown ? shownDistance(view) : 0) + width;
        chainEnd = end;
        if (!shown || width <= 0)
            continue;
        extent.reach = std::max(extent.reach, end);
        // Only top corners report a bottom: the badge's top margin plus its height, which is its
        // width times hwScale.
        if (position == 1 || position == 2)
            extent.bottom = std::max(extent.bottom, view->marginTop() + width * view->hwScale());
    }
    return extent;
}

void BVSupperScriptManager::configureConstraintsAtOnce()
{
    if (m_didSetupConstraints)
        return;
    std::vector<LayoutConstraintPtr> all;
    for (BVSupperScriptView *view : m_supperScripts) {
        View *parent = view->superview();
        Rules rules;
        // Both width rules are made now, but only the proportional one is activated; zeroWidth
        // waits for a clear.
        rules.width = view->widthAnchor().constraintEqualTo(parent->widthAnchor(), view->fatherScale(), 0);
        rules.zeroWidth = view->widthAnchor().constraintEqualToConstant(0);
        all.push_back(rules.width);
        // Height follows width, so a badge collapsed to zero width loses its height as well.
        all.push_back(view->heightAnchor().constraintEqualTo(view->widthAnchor(), view->hwScale(), 0));
        BVSupperScriptView *previous = m_type != 1 ? lastSuperScript(view) : nullptr;
        const double distance = shownDistance(view);
        switch (view->position()) {
        case 1:
        case 3:
            rules.horizontal = previous ? view->leftAnchor().constraintEqualTo(previous->rightAnchor(), distance)
                                        : view->leftAnchor().constraintEqualTo(parent->leftAnchor(), distance);
            break;
        case 2:
        case 4:
            rules.horizontal = previous ? previous->leftAnchor().constraintEqualTo(view->rightAnchor(), distance)
                                        : parent->rightAnchor().constraintEqualTo(view->rightAnchor(), distance);
            break;
        // Any other position centres the badge on its host and leaves it no horizontal rule to
        // adjust.
        default:
            all.push_back(view->centerXAnchor().constraintEqualTo(parent->centerXAnchor()));
            all.push_back(view->centerYAnchor().constraintEqualTo(parent->centerYAnchor()));
            break;
        }
        if (view->position() == 1 || view->position() == 2)
            all.push_back(view->topAnchor().constraintEqualTo(parent->topAnchor(), view->marginTop()));
        if (view->position() == 3 || view->position() == 4)
            all.push_back(parent->bottomAnchor().constraintEqualTo(view->bottomAnchor(), view->marginBottom()));
        if (rules.horizontal)
            all.push_back(rules.horizontal);
        // The callbacks look up the rules stored here and ignore any badge that is not in the map.
        m_rules[view] = rules;
    }
    LayoutConstraint::activate(all);
    m_didSetupConstraints = true;
}

void BVSupperScriptManager::supperScriptViewDidFillConstraintsConstant(BVSupperScriptView *view)
{
    auto found = m_rules.find(view);
    if (found == m_rules.end())
        return;
    Rules &rules = found->second;
    // Reopening restores the badge's distance, then swaps the zero-width rule back for the
    // proportional one.
    if (rules.horizontal)
        rules.horizontal->setConstant(shownDistance(view));
    if (rules.zeroWidth->isActive())
        rules.zeroWidth->setActive(false);
    if (!rules.width->isActive())
        rules.width->setActive(true);
}

void BVSupperScriptManager::supperScriptViewDidClearConstraintsConstant(BVSupperScriptView *view)
{
    auto found = m_rules.find(view);
    if (found == m_rules.end())
        return;
    Rules &rules = found->second;
    // Clearing sets the distance to 0, so the badge collapses onto its predecessor or onto the
    // edge.
    if (rules.horizontal)
        rules.horizontal->setConstant(0);
    // The proportional width is turned off before zero width is turned on, so the two never hold
    // at once.
    if (rules.width->isActive())
        rules.width->setActive(false);
    // The changed constraints mark the badge's host for layout; laying it out here, once per
    // hidden badge and item, would only repeat what the next pass does.
    if (!rules.zeroWidth->isActive())
        rules.zeroWidth->setActive(true);
}
