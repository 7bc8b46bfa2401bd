#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

// The simplex tableau the constraint solver works on: symbols, rows over them, the rows by
// basic symbol and the prioritised objective. Only the solver uses it.
namespace ui::layout::tableau {

inline constexpr double kEpsilon = 1.0e-8;

inline bool nearZero(double value)
{
    return value < 0.0 ? -value < kEpsilon : value < kEpsilon;
}

enum class Kind : std::uint8_t { Invalid, External, Slack, Error, Dummy };

struct Symbol {
    std::uint32_t id { 0 };
    Kind kind { Kind::Invalid };

    bool isValid() const { return kind != Kind::Invalid; }
    // External symbols are unrestricted; every other kind is >= 0. Dummies (the markers of
    // required equalities) are always 0: they never enter the basis, and one is basic only to
    // record that its equality repeats others, in a row of dummies alone with constant 0.
    bool isRestricted() const { return kind != Kind::External; }
    bool isPivotable() const { return kind == Kind::Slack || kind == Kind::Error; }
};

inline bool operator<(Symbol a, Symbol b) { return a.id < b.id; }
inline bool operator==(Symbol a, Symbol b) { return a.id == b.id; }

using Cell = std::pair<Symbol, double>;

inline bool cellBefore(const Cell &cell, Symbol symbol) { return cell.first < symbol; }

// basic symbol = constant + sum(coefficient * parametric symbol); cells sorted by symbol id.
class Row {
public:
    Row() = default;
    explicit Row(double constant) : m_constant(constant) {}

    double constant() const { return m_constant; }
    const std::vector<Cell> &cells() const { return m_cells; }

    double add(double value) { return m_constant += value; }

    void insert(Symbol symbol, double coefficient)
    {
        auto it = std::lower_bound(m_cells.begin(), m_cells.end(), symbol, cellBefore);
        if (it != m_cells.end() && it->first == symbol) {
            it->second += coefficient;
            if (nearZero(it->second))
                m_cells.erase(it);
        } else if (!nearZero(coefficient)) {
            m_cells.insert(it, { symbol, coefficient });
        }
    }

    // Adds coefficient * other, merging the two sorted cell lists.
    void insert(const Row &other, double coefficient)
    {
        m_constant += other.m_constant * coefficient;
        static thread_local std::vector<Cell> merged;
        merged.clear();
        merged.reserve(m_cells.size() + other.m_cells.size());
        auto a = m_cells.begin();
        auto b = other.m_cells.begin();
        while (a != m_cells.end() || b != other.m_cells.end()) {
            if (b == other.m_cells.end() || (a != m_cells.end() && a->first < b->first)) {
                merged.push_back(*a++);
            } else if (a == m_cells.end() || b->first < a->first) {
                const double value = b->second * coefficient;
                if (!nearZero(value))
                    merged.push_back({ b->first, value });
                ++b;
            } else {
                const double value = a->second + b->second * coefficient;
                if (!nearZero(value))
                    merged.push_back({ a->first, value });
                ++a;
                ++b;
            }
        }
        m_cells.swap(merged);
    }

    void remove(Symbol symbol)
    {
        auto it = std::lower_bound(m_cells.begin(), m_cells.end(), symbol, cellBefore);
        if (it != m_cells.end() && it->first == symbol)
            m_cells.erase(it);
    }

    void reverseSign()
    {
        m_constant = -m_constant;
        for (Cell &cell : m_cells)
            cell.second = -cell.second;
    }

    // From "0 = row" to "symbol = row'" for a symbol of the row.
    void solveFor(Symbol symbol)
    {
        auto it = std::lower_bound(m_cells.begin(), m_cells.end(), symbol, cellBefore);
        const double factor = -1.0 / it->second;
        m_cells.erase(it);
        m_constant *= factor;
        for (Cell &cell : m_cells)
            cell.second *= factor;
    }

    // From "lhs = row" to "rhs = row'".
    void solveFor(Symbol lhs, Symbol rhs)
    {
        insert(lhs, -1.0);
        solveFor(rhs);
    }

    double coefficientFor(Symbol symbol) const
    {
        auto it = std::lower_bound(m_cells.begin(), m_cells.end(), symbol, cellBefore);
        return it != m_cells.end() && it->first == symbol ? it->second : 0.0;
    }

    bool substitute(Symbol symbol, const Row &row)
    {
        auto it = std::lower_bound(m_cells.begin(), m_cells.end(), symbol, cellBefore);
        if (it == m_cells.end() || !(it->first == symbol))
            return false;
        const double coefficient = it->second;
        m_cells.erase(it);
        insert(row, coefficient);
        return true;
    }

private:
    double m_constant { 0.0 };
    std::vector<Cell> m_cells;
};

// The rows of the tableau by basic symbol, kept sorted so iteration (and pivot choice) is
// deterministic.
class RowMap {
public:
    using Entry = std::pair<Symbol, Row>;
    using iterator = std::vector<Entry>::iterator;

    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    bool empty() const { return m_entries.empty(); }
    void clear() { m_entries.clear(); }

    iterator find(Symbol symbol)
    {
        auto it = std::lower_bound(m_entries.begin(), m_entries.end(), symbol,
                                   [](const Entry &entry, Symbol s) { return entry.first < s; });
        return it != m_entries.end() && it->first == symbol ? it : m_entries.end();
    }
    Row *get(Symbol symbol)
    {
        auto it = find(symbol);
        return it == m_entries.end() ? nullptr : &it->second;
    }
    void insert(Symbol symbol, Row row)
    {
        auto it = std::lower_bound(m_entries.begin(), m_entries.end(), symbol,
                                   [](const Entry &entry, Symbol s) { return entry.first < s; });
        m_entries.insert(it, { symbol, std::move(row) });
    }
    Row take(iterator it)
    {
        Row row = std::move(it->second);
        m_entries.erase(it);
        return row;
    }

private:
    std::vector<Entry> m_entries;
};

// The objective: one row of error terms per priority level, highest first, compared
// lexicographically.
class Objective {
public:
    struct Level {
        double priority;
        Row row;
    };

    std::vector<Level> &levels() { return m_levels; }
    void clear() { m_levels.clear(); }

    Row &level(double priority)
    {
        auto it = std::find_if(m_levels.begin(), m_levels.end(),
                               [priority](const Level &level) { return level.priority <= priority; });
        if (it != m_levels.end() && it->priority == priority)
            return it->row;
        return m_levels.insert(it, Level { priority, Row() })->row;
    }

    void substitute(Symbol symbol, const Row &row)
    {
        for (Level &level : m_levels)
            level.row.substitute(symbol, row);
    }

    void remove(Symbol symbol)
    {
        for (Level &level : m_levels)
            level.row.remove(symbol);
    }

    // The first parametric symbol whose reduced cost is lexicographically negative.
    Symbol enteringSymbol() const
    {
        for (std::size_t i = 0; i < m_levels.size(); ++i) {
            for (const Cell &cell : m_levels[i].row.cells()) {
                if (cell.second >= 0.0 || cell.first.kind == Kind::Dummy)
                    continue;
                bool settledAbove = false;
                for (std::size_t j = 0; j < i && !settledAbove; ++j)
                    settledAbove = m_levels[j].row.coefficientFor(cell.first) != 0.0;
                if (!settledAbove)
                    return cell.first;
            }
        }
        return {};
    }

    // Whether cost(a) / ca is lexicographically below cost(b) / cb.
    bool ratioLess(Symbol a, double ca, Symbol b, double cb) const
    {
        for (const Level &level : m_levels) {
            const double ra = level.row.coefficientFor(a) / ca;
            const double rb = level.row.coefficientFor(b) / cb;
            if (ra < rb - kEpsilon)
                return true;
            if (ra > rb + kEpsilon)
                return false;
        }
        return false;
    }

private:
    std::vector<Level> m_levels;
};

struct Tag {
    Symbol marker;
    Symbol other;
};

} // namespace ui::layout::tableau
