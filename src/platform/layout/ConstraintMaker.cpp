/*
 * Turns chained statements such as make.left().equalTo(other).offset(10) into LayoutConstraint
 * objects for one view and installs them. Each ConstraintDescription gathers attributes until a
 * relation call, which creates one inactive constraint per attribute and remembers its starting
 * constant. Modifiers then rewrite those constants or set the multiplier or priority of every
 * constraint in the statement. ConstraintMaker owns the statements of a block, and install()
 * activates them afterwards in make, remake or update mode, saving the result through ViewLayout
 * as the view's made constraints.
 */
#include "platform/layout/ConstraintMaker.h"

#include "platform/layout/ViewLayout.h"
#include "platform/runtime/Log.h"
#include "platform/views/View.h"

namespace ui {

namespace {

// Width and height are the attributes that a bare constant sets as a size rather than as a
// position within the superview.
bool isDimension(LayoutAttribute attribute)
{
    return attribute == LayoutAttribute::Width || attribute == LayoutAttribute::Height;
}

} // namespace

ConstraintDescription &ConstraintDescription::add(LayoutAttribute attribute)
{
    // Once a relation has built the constraints, a new attribute would get no constraint, so it is
    // logged and dropped while the chain carries on.
    if (m_related) {
        platform::Log::line(QStringLiteral("Constraint maker: an attribute after the relation is ignored."));
        return *this;
    }
    m_attributes.push_back(attribute);
    return *this;
}

ConstraintDescription &ConstraintDescription::edges()
{
    return left().right().top().bottom();
}

ConstraintDescription &ConstraintDescription::size()
{
    return width().height();
}

ConstraintDescription &ConstraintDescription::center()
{
    return centerX().centerY();
}

void ConstraintDescription::make(LayoutAttribute attribute, LayoutRelation relation, View *second,
                                 LayoutAttribute secondAttribute, double constant)
{
    // m_baseConstants stays index-aligned with m_constraints so that setOffsets can rebuild each
    // constant from its base.
    m_constraints.push_back(
        LayoutConstraint::create(m_view, attribute, relation, second, secondAttribute, 1.0, constant));
    m_baseConstants.push_back(constant);
}

ConstraintDescription &ConstraintDescription::relate(LayoutRelation relation, View *view)
{
    // A null view leaves the statement unrelated and open to more attributes; install() then logs
    // it, and it contributes no constraints.
    if (m_related || !view)
        return *this;
    m_related = true;
    // Each attribute is matched to the same attribute of the target, so
    // width().height().equalTo(other) gives width = other.width and height = other.height.
    for (LayoutAttribute attribute : m_attributes)
        make(attribute, relation, view, attribute, 0.0);
    return *this;
}

ConstraintDescription &ConstraintDescription::relate(LayoutRelation relation, const LayoutAnchor &anchor)
{
    if (m_related)
        return *this;
    m_related = true;
    for (LayoutAttribute attribute : m_attributes)
        make(attribute, relation, anchor.view(), anchor.attribute(), 0.0);
    return *this;
}

ConstraintDescription &ConstraintDescription::relate(LayoutRelation relation, double constant)
{
    if (m_related)
        return *this;
    m_related = true;
    for (LayoutAttribute attribute : m_attributes) {
        // Sizes compare with the constant alone, while edges and centres measure from the same
        // attribute of the superview: top().equalTo(8) means top = superview.top + 8.
        if (isDimension(attribute))
            make(attribute, relation, nullptr, LayoutAttribute::NotAnAttribute, constant);
        else
            make(attribute, relation, m_view->superview(), attribute, constant);
    }
    return *this;
}

ConstraintDescription &ConstraintDescription::relate(LayoutRelation relation, const QSizeF &size)
{
    if (m_related)
        return *this;
    m_related = true;
    for (LayoutAttribute attribute : m_attributes) {
        // Only width and height use the size; other attributes in the statement get no constraint
        // here, yet the statement still counts as related.
        if (attribute == LayoutAttribute::Width)
            make(attribute, relation, nullptr, LayoutAttribute::NotAnAttribute, size.width());
        else if (attribute == LayoutAttribute::Height)
            make(attribute, relation, nullptr, LayoutAttribute::NotAnAttribute, size.height());
    }
    return *this;
}

void ConstraintDescription::setOffsets(const std::function<double(LayoutAttribute)> &offsetFor)
{
    // Each constant becomes its base plus the offset, not the current constant plus it, so a later
    // modifier replaces an earlier one: width().equalTo(80).offset(10).offset(5) ends at 85.
    // Before a relation there are no constraints, and this does nothing.
    for (std::size_t i = 0; i < m_constraints.size(); ++i)
        m_constraints[i]->setConstant(m_baseConstants[i] + offsetFor(m_constraints[i]->firstAttribute()));
}

ConstraintDescription &ConstraintDescription::offset(double offset)
{
    setOffsets([offset](LayoutAttribute) { return offset; });
    return *this;
}

ConstraintDescription &ConstraintDescription::inset(double inset)
{
    return insets(EdgeInsets(inset, inset, inset, inset));
}

ConstraintDescription &ConstraintDescription::insets(const EdgeInsets &insets)
{
    // The signs make insets point inward: inset(5) on edges gives left +5, top +5, right -5 and
    // bottom -5 from the target's edges, and centres and sizes get 0.
    setOffsets([insets](LayoutAttribute attribute) {
        switch (attribute) {
        case LayoutAttribute::Left:
        case LayoutAttribute::Leading:
            return insets.left;
        case LayoutAttribute::Top:
            return insets.top;
        case LayoutAttribute::Right:
        case LayoutAttribute::Trailing:
            return -insets.right;
        case LayoutAttribute::Bottom:
            return -insets.bottom;
        default:
            return qreal(0);
        }
    });
    return *this;
}

ConstraintDescription &ConstraintDescription::sizeOffset(const QSizeF &offset)
{
    setOffsets([offset](LayoutAttribute attribute) {
        if (attribute == LayoutAttribute::Width)
            return offset.width();
        if (attribute == LayoutAttribute::Height)
            return offset.height();
        return qreal(0);
    });
    return *this;
}

ConstraintDescription &ConstraintDescription::centerOffset(const QPointF &offset)
{
    setOffsets([offset](LayoutAttribute attribute) {
        if (attribute == LayoutAttribute::CenterX)
            return offset.x();
        if (attribute == LayoutAttribute::CenterY)
            return offset.y();
        return qreal(0);
    });
    return *this;
}

ConstraintDescription &ConstraintDescription::multipliedBy(double multiplier)
{
    // This acts only on constraints already built, so it must come after the relation in the
    // chain.
    for (const LayoutConstraintPtr &constraint : m_constraints)
        constraint->setMultiplier(multiplier);
    return *this;
}

ConstraintDescription &ConstraintDescription::priority(double priority)
{
    for (const LayoutConstraintPtr &constraint : m_constraints)
        constraint->setPriority(priority);
    return *this;
}

ConstraintDescription &ConstraintMaker::statement()
{
    // Statements are held by unique_ptr so that the reference returned to the chain stays valid as
    // more statements are pushed.
    m_statements.push_back(std::unique_ptr<ConstraintDescription>(new ConstraintDescription(m_view)));
    return *m_statements.back();
}

namespace {

bool similar(const LayoutConstraint &a, const LayoutConstraint &b)
{
    return a.firstItem() == b.firstItem() && a.firstAttribute() == b.firstAttribute()
        && a.secondItem() == b.secondItem() && a.secondAttribute() == b.secondAttribute()
        && a.relation() == b.relation() && a.multiplier() == b.multiplier() && a.priority() == b.priority();
}

} // namespace

std::vector<LayoutConstraintPtr> ConstraintMaker::install(Mode mode)
{
    ViewLayout::ensureInstalled();
    m_view->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Starts from the constraints the maker recorded earlier for this view; remake deactivates all
    // of them before adding the new ones.
    std::vector<LayoutConstraintPtr> made = ViewLayout::madeConstraints(m_view);
    if (mode == Mode::Remake) {
        LayoutConstraint::deactivate(made);
        made.clear();
    }
    std::vector<LayoutConstraintPtr> installed;
    for (const auto &statement : m_statements) {
        if (!statement->m_related)
            platform::Log::line(QStringLiteral("Constraint maker: a statement without a relation is ignored."));
        for (const LayoutConstraintPtr &constraint : statement->m_constraints) {
            if (mode == Mode::Update) {
                // Only an active earlier constraint can take the new constant. The new constraint
                // is then left inactive, and the old one is returned in its place.
                auto existing = std::find_if(made.begin(), made.end(), [&](const LayoutConstraintPtr &old) {
                    return old->isActive() && similar(*old, *constraint);
                });
                if (existing != made.end()) {
                    (*existing)->setConstant(constraint->constant());
                    installed.push_back(*existing);
                    continue;
                }
            }
            constraint->setActive(true);
            // setActive can leave a constraint inactive when its views share no ancestor; such a
            // constraint is neither returned nor recorded.
            if (constraint->isActive()) {
                installed.push_back(constraint);
                made.push_back(constraint);
            }
        }
    }
    // Constraints that were deactivated elsewhere since they were recorded are pruned, so the
    // stored list holds only active ones.
    made.erase(std::remove_if(made.begin(), made.end(), [](const LayoutConstraintPtr &c) { return !c->isActive(); }),
               made.end());
    ViewLayout::setMadeConstraints(m_view, made);
    return installed;
}

namespace {

std::vector<LayoutConstraintPtr> runMaker(View *view, const std::function<void(ConstraintMaker &)> &block,
                                          ConstraintMaker::Mode mode)
{
    // A null view gives an empty result and runs no block. An empty block still installs, which in
    // remake mode only removes the earlier constraints.
    if (!view)
        return {};
    ConstraintMaker maker(view);
    if (block)
        block(maker);
    return maker.install(mode);
}

} // namespace

std::vector<LayoutConstraintPtr> makeConstraints(View *view, const std::function<void(ConstraintMaker &)> &block)
{
    return runMaker(view, block, ConstraintMaker::Mode::Make);
}

std::vector<LayoutConstraintPtr> remakeConstraints(View *view, const std::function<void(ConstraintMaker &)> &block)
{
    return runMaker(view, block, ConstraintMaker::Mode::Remake);
}

std::vector<LayoutConstraintPtr> updateConstraints(View *view, const std::function<void(ConstraintMaker &)> &block)
{
    return runMaker(view, block, ConstraintMaker::Mode::Update);
}

} // namespace ui
