#pragma once

#include "platform/layout/Expression.h"
#include "platform/layout/LayoutPriority.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

namespace ui::layout {

enum class Relation { Equal, GreaterOrEqual, LessOrEqual };

// A linear relation "expression <relation> 0" with a priority (1000 = required). Copies share
// one constraint: the solver knows it by identity.
class Constraint {
public:
    Constraint() = default;
    Constraint(const Expression &lhs, Relation relation, const Expression &rhs,
               double priority = LayoutPriority::Required)
        : m_data(std::make_shared<Data>())
    {
        m_data->expression = lhs - rhs;
        m_data->relation = relation;
        m_data->priority = priority;
    }

    bool isNull() const { return !m_data; }
    const Expression &expression() const { return m_data->expression; }
    Relation relation() const { return m_data->relation; }
    double priority() const { return m_data->priority; }
    bool isRequired() const { return m_data->priority >= LayoutPriority::Required; }

    // Shown in the console when the constraint cannot be satisfied; the text is made only then.
    QString label() const { return m_data->label ? m_data->label() : QString(); }
    void setLabel(std::function<QString()> label) { m_data->label = std::move(label); }
    QString description() const;

    const void *id() const { return m_data.get(); }
    bool operator==(const Constraint &other) const { return m_data == other.m_data; }

private:
    friend class Solver;
    struct Data {
        Expression expression;
        Relation relation { Relation::Equal };
        double priority { LayoutPriority::Required };
        std::function<QString()> label;
    };
    std::shared_ptr<Data> m_data;
};

} // namespace ui::layout
