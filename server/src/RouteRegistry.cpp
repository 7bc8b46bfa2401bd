/*
 * Collects the server's routes, each a method, a path pattern and a handler, in one process-wide
 * registry filled by static RouteRegistrar objects. Fixture routes get a handler that answers with
 * a JSON fixture, its name filled from the request's path captures. routes() hands out a copy
 * ordered so literal patterns come before regular expressions and longer patterns before shorter
 * ones.
 */
#include "RouteRegistry.h"

#include <QtCore/QRegularExpression>

#include <algorithm>

namespace server {

namespace {

bool isLiteral(const QString &pattern)
{
    // A pattern with no regular-expression metacharacter counts as a literal path.
    static const QRegularExpression s_meta(QStringLiteral(R"([\\^$.|?*+()\[\]{}])"));
    return !pattern.contains(s_meta);
}

// "{1}" in a fixture name becomes the first capture; a capture outside the safe set (a path
// separator, "..") refuses the request rather than reaching another file.
std::optional<QString> fixtureName(const QString &file, const ServerRequest &request)
{
    static const QRegularExpression s_placeholder(QStringLiteral(R"(\{(\d+)\})"));
    static const QRegularExpression s_safe(QStringLiteral(R"(^[A-Za-z0-9_.-]+$)"));
    // Text between placeholders is copied unchanged: "detail_{1}.json" with first capture "42"
    // becomes "detail_42.json".
    QString name;
    qsizetype last = 0;
    auto it = s_placeholder.globalMatch(file);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString value = request.pathParam(match.captured(1).toInt());
        // A leading dot is refused as well, which keeps ".." and hidden names out although dots
        // are in the allowed set.
        if (!s_safe.match(value).hasMatch() || value.startsWith(QLatin1Char('.')))
            return std::nullopt;
        name += file.mid(last, match.capturedStart() - last) + value;
        last = match.capturedEnd();
    }
    // The text after the last placeholder is appended; a name with no placeholder comes back
    // unchanged.
    return name + file.mid(last);
}

} // namespace

RouteRegistry &RouteRegistry::global()
{
    // Built on first use, so registrars in other translation units can add routes during static
    // initialisation.
    static RouteRegistry s_registry;
    return s_registry;
}

void RouteRegistry::add(const QString &method, const QString &pattern, RouteHandler handler)
{
    std::lock_guard lock(m_mutex);
    // Methods are stored in upper case, so "get" and "GET" register the same way.
    m_routes.append({ method.toUpper(), pattern, std::move(handler) });
}

void RouteRegistry::addFixture(const QString &method, const QString &pattern, const QString &file,
                               FixtureReply kind)
{
    add(method, pattern, fixtureHandler(file, kind));
}

QList<Route> RouteRegistry::routes() const
{
    std::lock_guard lock(m_mutex);
    QList<Route> ordered = m_routes;
    // stable_sort keeps registration order among equal routes: literals first, then longer
    // patterns first, so "/member/info" is tried before "/member/(\d+)".
    std::stable_sort(ordered.begin(), ordered.end(), [](const Route &a, const Route &b) {
        const bool aLiteral = isLiteral(a.pattern);
        if (aLiteral != isLiteral(b.pattern))
            return aLiteral;
        return a.pattern.size() > b.pattern.size();
    });
    return ordered;
}

RouteHandler RouteRegistry::fixtureHandler(const QString &file, FixtureReply kind)
{
    return [file, kind](ServerRequest &request, ServerState &) {
        const std::optional<QString> name = fixtureName(file, request);
        // A refused capture is treated like a missing fixture.
        const QJsonValue content = name ? request.fixture(*name) : QJsonValue(QJsonValue::Undefined);
        // Both cases answer with error code 404 and HTTP status 404, naming the request path.
        if (content.isUndefined()) {
            return error(404, QStringLiteral("no fixture for %1").arg(request.path), QJsonValue())
                .setHttpStatus(404);
        }
        // AsData wraps the fixture in the ok() envelope; the other kind sends the fixture as the
        // whole body.
        return kind == FixtureReply::AsData ? ok(content) : ServerReply::json(content);
    };
}

RouteRegistrar::RouteRegistrar(const char *method, const char *pattern,
                               ServerReply (*handler)(ServerRequest &, ServerState &))
{
    // Registration happens in the constructor, so declaring a static registrar is enough to add a
    // route.
    RouteRegistry::global().add(QString::fromUtf8(method), QString::fromUtf8(pattern), handler);
}

RouteRegistrar::RouteRegistrar(const char *method, const char *pattern, const char *file,
                               FixtureReply kind)
{
    RouteRegistry::global().addFixture(QString::fromUtf8(method), QString::fromUtf8(pattern),
                                       QString::fromUtf8(file), kind);
}

} // namespace server
