/*
 * Turns a visual format string into layout constraints. Parser moves one cursor through the text
 * and builds two lists: elements, which are views or superview edges, and the connections between
 * neighbouring elements. build then turns size predicates, connections and alignment options into
 * LayoutConstraint objects. Any syntax or lookup error throws ParseError from deep inside the
 * parse. The public constraints entry catches it, logs it and returns no constraints, and install
 * adds whatever constraints result to the container.
 */
#include "platform/layout/VisualFormat.h"

#include "platform/runtime/Log.h"
#include "platform/views/View.h"

#include <optional>

namespace ui {

namespace {

// position is the cursor offset when parsing stopped; the log uses it to indent the caret under
// the failing character.
struct ParseError {
    QString message;
    int position;
};

// The defaults (Equal, constant 0, Required) are what a Flush connection and a bare spacing like
// "-10-" use unchanged.
struct Predicate {
    LayoutRelation relation { LayoutRelation::Equal };
    double constant { 0 };
    View *view { nullptr }; // a view's size: equal to that view's size
    double priority { LayoutPriority::Required };
};

struct Element {
    View *view { nullptr }; // nullptr: the superview's edge
    std::vector<Predicate> size;
};

// Flush means no '-' was seen, so the views touch. Standard is a lone '-'. Predicates holds
// explicit spacing, and predicates is only filled for that kind.
struct Connection {
    enum class Kind { Flush, Standard, Predicates } kind { Kind::Flush };
    std::vector<Predicate> predicates;
};

class Parser {
public:
    // The metrics and views maps are held by reference, so they must outlive the parser;
    // constraints() keeps them alive for the whole parse.
    Parser(const QString &format, const VisualFormat::Metrics &metrics, const VisualFormat::Views &views)
        : m_text(format), m_metrics(metrics), m_views(views)
    {
    }

    // The loop keeps elements.size() == connections.size() + 1, which build relies on when it
    // reads elements[i + 1]. A format ending after a connection, such as "[a]-", loops back and
    // fails at "Expected a view".
    std::vector<LayoutConstraintPtr> parse(int options)
    {
        bool vertical = false;
        skipSpaces();
        // Without a prefix the format is horizontal; only the exact two characters "H:" or "V:"
        // are taken.
        if (m_text.mid(m_pos, 2) == QLatin1String("H:")) {
            m_pos += 2;
        } else if (m_text.mid(m_pos, 2) == QLatin1String("V:")) {
            vertical = true;
            m_pos += 2;
        }

        std::vector<Element> elements;
        std::vector<Connection> connections;
        skipSpaces();
        if (peek() == QLatin1Char('|')) {
            ++m_pos;
            elements.push_back(Element());
            // The leading edge's connection is read at once, so "|-[a]" yields a Standard
            // connection and "|[a]" a Flush one.
            connections.push_back(parseConnection());
        }
        for (;;) {
            skipSpaces();
            if (peek() != QLatin1Char('['))
                fail(QStringLiteral("Expected a view"));
            elements.push_back(parseView());
            skipSpaces();
            // Ending right after a view is allowed and simply leaves out the trailing superview
            // edge.
            if (atEnd())
                break;
            connections.push_back(parseConnection());
            skipSpaces();
            if (peek() == QLatin1Char('|')) {
                ++m_pos;
                elements.push_back(Element());
                skipSpaces();
                if (!atEnd())
                    fail(QStringLiteral("Unexpected text after the superview's edge"));
                break;
            }
        }
        return build(elements, connections, vertical, options);
    }

    // Every parse failure leaves through this throw; parse never returns a partial result.
    [[noreturn]] void fail(const QString &message) const { throw ParseError { message, int(m_pos) }; }

private:
    // At the end peek yields a null QChar, so every comparison with an expected character fails
    // instead of reading past the text.
    QChar peek() const { return m_pos < m_text.size() ? m_text.at(m_pos) : QChar(); }
    bool atEnd() const { return m_pos >= m_text.size(); }
    void skipSpaces()
    {
        while (!atEnd() && peek().isSpace())
            ++m_pos;
    }
    void expect(QChar c)
    {
        skipSpaces();
        if (peek() != c)
            fail(QStringLiteral("Expected '%1'").arg(c));
        ++m_pos;
    }

    static bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
    static bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

    QString parseName()
    {
        skipSpaces();
        if (!isNameStart(peek()))
            fail(QStringLiteral("Expected a name"));
        const qsizetype start = m_pos;
        while (!atEnd() && isNameChar(peek()))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    std::optional<double> parseNumber()
    {
        skipSpaces();
        const qsizetype start = m_pos;
        if (peek() == QLatin1Char('-') || peek() == QLatin1Char('+'))
            ++m_pos;
        bool digits = false;
        while (!atEnd() && (peek().isDigit() || peek() == QLatin1Char('.'))) {
            digits = digits || peek().isDigit();
            ++m_pos;
        }
        if (!digits) {
            m_pos = start;
            return std::nullopt;
        }
        bool ok = false;
        const double value = m_text.mid(start, m_pos - start).toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("Malformed number"));
        return value;
    }

    // Names in predicates fall back to this lookup, which is why the message also mentions views.
    double metric(const QString &name) const
    {
        auto it = m_metrics.find(name);
        if (it == m_metrics.end())
            fail(QStringLiteral("Unknown metric or view '%1'").arg(name));
        return it->second;
    }

    // A name mapped to nullptr is treated as unknown.
    View *view(const QString &name) const
    {
        auto it = m_views.find(name);
        if (it == m_views.end() || !it->second)
            fail(QStringLiteral("Unknown view '%1'").arg(name));
        return it->second;
    }

    // constant or metric; in a view's size also another view.
    Predicate parsePredicate(bool allowView)
    {
        Predicate predicate;
        skipSpaces();
        // Only two-character operators count. A single '=' is not consumed and later fails as
        // neither a number nor a name.
        const QString rest = m_text.mid(m_pos, 2);
        if (rest == QLatin1String("==")) {
            m_pos += 2;
        } else if (rest == QLatin1String(">=")) {
            predicate.relation = LayoutRelation::GreaterThanOrEqual;
            m_pos += 2;
        } else if (rest == QLatin1String("<=")) {
            predicate.relation = LayoutRelation::LessThanOrEqual;
            m_pos += 2;
        }
        if (std::optional<double> number = parseNumber()) {
            predicate.constant = *number;
        } else {
            const QString name = parseName();
            // A name becomes a view only in a view's size list, and only when it is absent from
            // metrics, so metrics win on a clash. For "[b(==a)]" with a only in views, b's size is
            // tied to a's.
            if (allowView && m_views.count(name) && !m_metrics.count(name))
                predicate.view = view(name);
            else
                predicate.constant = metric(name);
        }
        skipSpaces();
        if (peek() == QLatin1Char('@')) {
            ++m_pos;
            if (std::optional<double> number = parseNumber())
                predicate.priority = *number;
            else
                predicate.priority = metric(parseName());
            // A priority given as a number or as a metric must lie between 1 and Required
            // inclusive.
            if (predicate.priority < 1 || predicate.priority > LayoutPriority::Required)
                fail(QStringLiteral("Priority out of range"));
        }
        return predicate;
    }

    // The list needs at least one predicate. Commas separate entries, and a trailing comma fails
    // in parsePredicate.
    std::vector<Predicate> parsePredicateList(bool allowView)
    {
        std::vector<Predicate> predicates;
        expect(QLatin1Char('('));
        for (;;) {
            predicates.push_back(parsePredicate(allowView));
            skipSpaces();
            if (peek() == QLatin1Char(',')) {
                ++m_pos;
                continue;
            }
            break;
        }
        expect(QLatin1Char(')'));
        return predicates;
    }

    Element parseView()
    {
        expect(QLatin1Char('['));
        Element element;
        element.view = view(parseName());
        skipSpaces();
        if (peek() == QLatin1Char('('))
            element.size = parsePredicateList(true);
        expect(QLatin1Char(']'));
        return element;
    }

    // A lone '-' directly before '[' or '|' is Standard, and the next element's bracket or bar is
    // left for the caller. Any other spacing must be closed by a second '-'.
    Connection parseConnection()
    {
        Connection connection;
        skipSpaces();
        if (peek() != QLatin1Char('-'))
            return connection;
        ++m_pos;
        skipSpaces();
        if (peek() == QLatin1Char('[') || peek() == QLatin1Char('|')) {
            connection.kind = Connection::Kind::Standard;
            return connection;
        }
        connection.kind = Connection::Kind::Predicates;
        if (peek() == QLatin1Char('(')) {
            connection.predicates = parsePredicateList(false);
        } else {
            // The bare form accepts only a number or a metric, with no relation or priority, so it
            // is always Equal and Required.
            Predicate predicate;
            if (std::optional<double> number = parseNumber())
                predicate.constant = *number;
            else
                predicate.constant = metric(parseName());
            connection.predicates.push_back(predicate);
        }
        expect(QLatin1Char('-'));
        return connection;
    }

    std::vector<LayoutConstraintPtr> build(const std::vector<Element> &elements,
                                           const std::vector<Connection> &connections, bool vertical, int options)
    {
        const LayoutAttribute leadingEdge = vertical ? LayoutAttribute::Top : LayoutAttribute::Leading;
        const LayoutAttribute trailingEdge = vertical ? LayoutAttribute::Bottom : LayoutAttribute::Trailing;
        const LayoutAttribute dimension = vertical ? LayoutAttribute::Height : LayoutAttribute::Width;

        // The superview is taken from the first view element only.
        View *superview = nullptr;
        for (const Element &element : elements) {
            if (element.view) {
                superview = element.view->superview();
                break;
            }
        }
        // A superview is needed only if either end of the format is a '|' element.
        const bool usesSuperview = !elements.front().view || !elements.back().view;
        if (usesSuperview && !superview)
            fail(QStringLiteral("The views have no superview for '|'"));

        std::vector<LayoutConstraintPtr> result;
        for (const Element &element : elements) {
            if (!element.view)
                continue;
            for (const Predicate &predicate : element.size) {
                // A size predicate naming another view relates the two views' dimensions with
                // multiplier 1. Otherwise the dimension is constrained against the constant alone.
                auto constraint = predicate.view
                    ? LayoutConstraint::create(element.view, dimension, predicate.relation, predicate.view, dimension,
                                               1.0, predicate.constant)
                    : LayoutConstraint::create(element.view, dimension, predicate.relation, nullptr,
                                               LayoutAttribute::NotAnAttribute, 1.0, predicate.constant);
                constraint->setPriority(predicate.priority);
                result.push_back(constraint);
            }
        }
        for (std::size_t i = 0; i < connections.size(); ++i) {
            const Element &before = elements[i];
            const Element &after = elements[i + 1];
            const Connection &connection = connections[i];
            // after's leading edge relates to before's trailing edge; with the superview's edge at
            // the end, the superview's trailing edge relates to before's.
            View *first = after.view ? after.view : superview;
            const LayoutAttribute firstAttribute = after.view ? leadingEdge : trailingEdge;
            View *second = before.view ? before.view : superview;
            const LayoutAttribute secondAttribute = before.view ? trailingEdge : leadingEdge;
            std::vector<Predicate> predicates = connection.predicates;
            // connection.predicates is copied first and then replaced for the two fixed kinds.
            // Flush becomes one default predicate, meaning touching edges at Required priority.
            if (connection.kind == Connection::Kind::Flush) {
                predicates = { Predicate() };
            } else if (connection.kind == Connection::Kind::Standard) {
                Predicate standard;
                // The gap is 8 between two views and 20 next to a superview edge. For "|-[a]-[b]"
                // the first gap gets 20 and the second gets 8.
                standard.constant = before.view && after.view ? VisualFormat::StandardSpacing
                                                              : VisualFormat::SuperviewSpacing;
                predicates = { standard };
            }
            // For "|-(20)-[a]", first is a with its leading edge and second is the superview with
            // its leading edge, using constant 20.
            for (const Predicate &predicate : predicates) {
                auto constraint = LayoutConstraint::create(first, firstAttribute, predicate.relation, second,
                                                           secondAttribute, 1.0, predicate.constant);
                constraint->setPriority(predicate.priority);
                result.push_back(constraint);
            }
        }

        // Alignments come after size and spacing constraints, and they keep whatever default
        // priority create gives them.
        addAlignments(result, elements, options);
        return result;
    }

    // The options' alignments: each view's attribute equal to the one of the view before it.
    static void addAlignments(std::vector<LayoutConstraintPtr> &result, const std::vector<Element> &elements,
                              int options)
    {
        // Options are independent bits, and each set bit adds its own chain. "[a][b][c]" with
        // AlignAllTop gives two constraints, b to a and c to b. Edge elements are skipped, and the
        // attribute is used whatever the format's axis.
        const std::pair<int, LayoutAttribute> alignments[] = {
            { VisualFormat::AlignAllLeft, LayoutAttribute::Left },
            { VisualFormat::AlignAllRight, LayoutAttribute::Right },
            { VisualFormat::AlignAllTop, LayoutAttribute::Top },
            { VisualFormat::AlignAllBottom, LayoutAttribute::Bottom },
            { VisualFormat::AlignAllLeading, LayoutAttribute::Leading },
            { VisualFormat::AlignAllTrailing, LayoutAttribute::Trailing },
            { VisualFormat::AlignAllCenterX, LayoutAttribute::CenterX },
            { VisualFormat::AlignAllCenterY, LayoutAttribute::CenterY },
        };
        for (const auto &[option, attribute] : alignments) {
            if (!(options & option))
                continue;
            View *previous = nullptr;
            for (const Element &element : elements) {
                if (!element.view)
                    continue;
                if (previous)
                    result.push_back(LayoutConstraint::create(element.view, attribute, LayoutRelation::Equal, previous,
                                                              attribute, 1.0, 0.0));
                previous = element.view;
            }
        }
    }

    // m_pos is the single cursor shared by every parse method. It only moves forward, except for
    // parseNumber's rewind.
    QString m_text;
    qsizetype m_pos { 0 };
    const VisualFormat::Metrics &m_metrics;
    const VisualFormat::Views &m_views;
};

VisualFormat::Metrics toMetrics(const QVariantMap &metrics)
{
    VisualFormat::Metrics result;
    for (auto it = metrics.cbegin(); it != metrics.cend(); ++it)
        result[it.key()] = it.value().toDouble();
    return result;
}

} // namespace

// The returned constraints are created but not added to any view. On a ParseError the log shows
// the message, the format, and a caret indented by the error position. The result is empty, and
// constraints built before the failure are discarded.
std::vector<LayoutConstraintPtr> VisualFormat::constraints(const QString &format, int options,
                                                           const Metrics &metrics, const Views &views)
{
    Parser parser(format, metrics, views);
    try {
        return parser.parse(options);
    } catch (const ParseError &error) {
        platform::Log::line(QStringLiteral("Unable to parse constraint format: %1\n%2\n%3^")
                                .arg(error.message, format, QString(error.position, QLatin1Char(' '))));
        return {};
    }
}

// The QVariantMap metrics are converted first and then parsed exactly like the Metrics overload.
std::vector<LayoutConstraintPtr> VisualFormat::constraints(const QString &format, int options,
                                                           const QVariantMap &metrics, const Views &views)
{
    return constraints(format, options, toMetrics(metrics), views);
}

// When container is null, the constraints are still returned but not added. A malformed format
// adds an empty list.
std::vector<LayoutConstraintPtr> VisualFormat::install(View *container, const QString &format, const Metrics &metrics,
                                                       const Views &views, int options)
{
    std::vector<LayoutConstraintPtr> result = constraints(format, options, metrics, views);
    if (container)
        container->addConstraints(result);
    return result;
}

// Converts the metrics and then delegates, so both install overloads behave the same.
std::vector<LayoutConstraintPtr> VisualFormat::install(View *container, const QString &format,
                                                       const QVariantMap &metrics, const Views &views, int options)
{
    return install(container, format, toMetrics(metrics), views, options);
}

} // namespace ui
