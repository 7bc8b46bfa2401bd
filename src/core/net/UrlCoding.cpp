/*
 * Percent-encodes URL parts. formEncode walks a JSON object, and appendPairs flattens arrays and
 * nested objects into bracketed keys, with each key and value going through encodeComponent.
 * appendQuery adds that text to a URL's query.
 */
#include "core/net/UrlCoding.h"

#include "platform/storage/Json.h"

#include <QtCore/QJsonArray>

namespace {

void appendPairs(QList<QByteArray> &pairs, const QString &key, const QJsonValue &value)
{
    // Example: {"a":[1,2]} gives "a%5B%5D=1&a%5B%5D=2", because the brackets are escaped with the
    // rest of the key; an empty array adds no pair.
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (const QJsonValue &element : array)
            appendPairs(pairs, key + QStringLiteral("[]"), element);
        return;
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            appendPairs(pairs, key + u'[' + it.key() + u']', it.value());
        return;
    }
    pairs.append(UrlCoding::encodeComponent(key) + '='
                 + UrlCoding::encodeComponent(platform::json::textOrEmpty(value)));
}

} // namespace

QByteArray UrlCoding::encodeComponent(const QString &component)
{
    return QUrl::toPercentEncoding(component);
}

QUrl UrlCoding::urlFromText(const QString &text)
{
    return QUrl(text.trimmed(), QUrl::TolerantMode);
}

QByteArray UrlCoding::formEncode(const QJsonObject &parameters)
{
    QList<QByteArray> pairs;
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        appendPairs(pairs, it.key(), it.value());
    return pairs.join('&');
}

QUrl UrlCoding::appendQuery(const QUrl &url, const QJsonObject &parameters)
{
    const QByteArray encoded = formEncode(parameters);
    // With no parameters the URL is returned untouched, so no empty "&" or "?" is added.
    if (encoded.isEmpty())
        return url;
    QUrl result = url;
    // The existing query is taken fully encoded and set back in StrictMode, so neither its escapes
    // nor those of the new pairs are decoded or escaped again.
    const QString existing = url.query(QUrl::FullyEncoded);
    const QString added = QString::fromLatin1(encoded);
    result.setQuery(existing.isEmpty() ? added : existing + u'&' + added, QUrl::StrictMode);
    return result;
}
