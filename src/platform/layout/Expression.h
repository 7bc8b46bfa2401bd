/*
 * Builds the linear expressions over solver variables that the layout engine uses. A Variable is a
 * handle to shared data, so copies stored in different expressions all read the value the solver
 * writes later. An Expression is a constant plus a list of coefficient–variable terms. The
 * operators append, negate or scale terms and never combine terms that name the same variable.
 */
#pragma once

#include <QtCore/QString>

#include <memory>
#include <vector>

namespace ui::layout {

// An unknown of the solver. Copies share one value; the solver writes it in updateVariables().
class Variable {
public:
    Variable() : m_data(std::make_shared<Data>()) {}
    explicit Variable(const QString &name) : m_data(std::make_shared<Data>()) { m_data->name = name; }

    const QString &name() const { return m_data->name; }
    void setName(const QString &name) { m_data->name = name; }
    double value() const { return m_data->value; }
    void setValue(double value) { m_data->value = value; }

    // Identity of the shared value: two copies of one variable have the same id.
    const void *id() const { return m_data.get(); }
    // Equality is identity of the shared data, not equal names or values: two separately made
    // variables with the same name are different unknowns.
    bool operator==(const Variable &other) const { return m_data == other.m_data; }

private:
    struct Data {
        QString name;
        double value { 0.0 };
    };
    std::shared_ptr<Data> m_data;
};

struct Term {
    Variable variable;
    double coefficient { 1.0 };
};

// constant + sum of coefficient * variable.
class Expression {
public:
    Expression() = default;
    Expression(double constant) : m_constant(constant) {}
    // These constructors are not explicit, so a number or a variable converts to an Expression
    // wherever one is expected.
    Expression(const Variable &variable, double coefficient = 1.0) { m_terms.push_back({ variable, coefficient }); }
    Expression(std::vector<Term> terms, double constant) : m_terms(std::move(terms)), m_constant(constant) {}

    const std::vector<Term> &terms() const { return m_terms; }
    double constant() const { return m_constant; }
    void setConstant(double constant) { m_constant = constant; }

    // The value with the variables' current values.
    double value() const
    {
        // Reads the current shared values: for 2*x + 3 with x at 4 the result is 11.
        double result = m_constant;
        for (const Term &term : m_terms)
            result += term.coefficient * term.variable.value();
        return result;
    }

    Expression &operator+=(const Expression &other)
    {
        // Terms are appended, not merged, so x + x holds two terms for x; value() still sums them
        // to 2*x.
        m_terms.insert(m_terms.end(), other.m_terms.begin(), other.m_terms.end());
        m_constant += other.m_constant;
        return *this;
    }
    Expression &operator-=(const Expression &other)
    {
        for (const Term &term : other.m_terms)
            m_terms.push_back({ term.variable, -term.coefficient });
        m_constant -= other.m_constant;
        return *this;
    }
    Expression &operator*=(double factor)
    {
        for (Term &term : m_terms)
            term.coefficient *= factor;
        // The constant is scaled too, so (x + 3) * 2 becomes 2*x + 6.
        m_constant *= factor;
        return *this;
    }

private:
    std::vector<Term> m_terms;
    double m_constant { 0.0 };
};

inline Expression operator+(Expression a, const Expression &b) { return a += b; }
inline Expression operator-(Expression a, const Expression &b) { return a -= b; }
inline Expression operator*(Expression a, double factor) { return a *= factor; }
inline Expression operator*(double factor, Expression a) { return a *= factor; }
// Unary minus scales by -1, flipping every coefficient and the constant.
inline Expression operator-(Expression a) { return a *= -1.0; }
inline Expression operator+(const Variable &a, const Variable &b) { return Expression(a) + Expression(b); }
inline Expression operator-(const Variable &a, const Variable &b) { return Expression(a) - Expression(b); }
inline Expression operator+(const Variable &a, double b) { return Expression(a) + Expression(b); }
inline Expression operator-(const Variable &a, double b) { return Expression(a) - Expression(b); }
inline Expression operator*(const Variable &a, double factor) { return Expression(a, factor); }
inline Expression operator*(double factor, const Variable &a) { return Expression(a, factor); }

} // namespace ui::layout
