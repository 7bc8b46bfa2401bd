/*
 * Builds requests for the KW layer: the file path is joined to the global host, the global
 * parameters are merged under the call's own, and every call carries User-Agent and Accept.
 * request sends a GET with a query or a form POST. upload sends a multipart POST of flattened
 * fields, then image, video and audio parts from a media map. Both go through startHeldRequest,
 * accepting JSON, text/html and text/plain. configureGlobalHost changes only the shared instance;
 * initNewRequestInstance starts without a host or parameters.
 */
#include "core/net/KWRequest.h"

#include "core/net/HeldRequest.h"
#include "core/net/KWSystemInfoManager.h"
#include "core/net/UrlCoding.h"
#include "platform/runtime/Log.h"
#include "platform/storage/Json.h"

#include <QtCore/QJsonArray>
#include <QtNetwork/QHttpMultiPart>

const QString KWRequest::imageMediaTypeKey = QStringLiteral("imageMediaTypeKey");
const QString KWRequest::videoMediaTypeKey = QStringLiteral("videoMediaTypeKey");
const QString KWRequest::audioMediaTypeKey = QStringLiteral("audioMediaTypeKey");

namespace {

// One uploadable kind: the key under which the media map holds it, its file name for a single item
// or a numbered one, and the MIME type declared for it.
struct MediaKind {
    QString kindKey;
    QString singleName;
    QString multipleName; // %1 = position
    QByteArray mimeType;
};

const QList<MediaKind> &mediaKinds()
{
    // The list order fixes the part order: image parts first, then video, then audio.
    static const QList<MediaKind> kinds {
        { KWRequest::imageMediaTypeKey, QStringLiteral("image.png"), QStringLiteral("image%1.png"),
          "image/png" },
        { KWRequest::videoMediaTypeKey, QStringLiteral("sample.mov"),
          QStringLiteral("sample%1.mov"), "video/quicktime" },
        // The server has always received recordings declared as QuickTime video.
        { KWRequest::audioMediaTypeKey, QStringLiteral("record.caf"),
          QStringLiteral("record%1.caf"), "video/quicktime" },
    };
    return kinds;
}

QByteArray quoted(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // Backslashes go first, so the ones added before quotes are not doubled.
    bytes.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + bytes + '"';
}

void appendFilePart(QHttpMultiPart *multipart, const QString &name, const QString &fileName,
                    const QByteArray &mimeType, const QByteArray &data)
{
    QHttpPart part;
    part.setRawHeader("Content-Disposition",
                      "form-data; name=" + quoted(name) + "; filename=" + quoted(fileName));
    part.setRawHeader("Content-Type", mimeType);
    part.setBody(data);
    multipart->append(part);
}

void appendFieldPart(QHttpMultiPart *multipart, const QString &name, const QJsonValue &value)
{
    QHttpPart part;
    part.setRawHeader("Content-Disposition", "form-data; name=" + quoted(name));
    part.setBody(platform::json::textOrEmpty(value).toUtf8());
    multipart->append(part);
}

// Nested values flatten in bracket form: name "a" with [1,2] gives two parts "a[]", {"k":"v"}
// gives "a[k]", and deeper nesting repeats this, as in "a[][]".
void appendFieldParts(QHttpMultiPart *multipart, const QString &name, const QJsonValue &value)
{
    if (value.isArray()) {
        for (const QJsonValue &element : value.toArray())
            appendFieldParts(multipart, name + QStringLiteral("[]"), element);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            appendFieldParts(multipart, name + u'[' + it.key() + u']', it.value());
    } else {
        appendFieldPart(multipart, name, value);
    }
}

QByteArray acceptHeader()
{
    // Gives "application/json, text/json, text/javascript, text/html, text/plain".
    return KWRequest::acceptedMediaTypes().join(QStringLiteral(", ")).toLatin1();
}

std::unique_ptr<KWRequest> &sharedSlot()
{
    // Filled on first use by sharedRequestInstance and never replaced.
    static std::unique_ptr<KWRequest> s_shared;
    return s_shared;
}

} // namespace

KWRequest &KWRequest::sharedRequestInstance()
{
    auto &slot = sharedSlot();
    if (!slot)
        slot = std::make_unique<KWRequest>();
    return *slot;
}

std::unique_ptr<KWRequest> KWRequest::initNewRequestInstance()
{
    return std::make_unique<KWRequest>();
}

void KWRequest::configureGlobalHost(const QString &host, const std::optional<QJsonObject> &param)
{
    // An absent param keeps the previous global parameters, while an empty object clears them.
    KWRequest &shared = sharedRequestInstance();
    shared.m_globalHost = host;
    if (param)
        shared.m_globalParam = *param;
}

KWRequest::KWRequest()
    : m_userAgent(KWSystemInfoManager::sharedManager().userAgent())
{
}

QStringList KWRequest::acceptedMediaTypes()
{
    QStringList types = HttpTransfer::jsonMediaTypes();
    types << QStringLiteral("text/html") << QStringLiteral("text/plain");
    return types;
}

QString KWRequest::urlText(const QString &file) const
{
    if (m_globalHost.isEmpty())
        return file;
    return m_globalHost + u'/' + file;
}

QJsonObject KWRequest::mergedParameters(const QJsonObject &parameters) const
{
    // The call's own values override the global ones: global {t:1,v:1} merged with {v:2} gives
    // {t:1,v:2}.
    QJsonObject merged = m_globalParam;
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        merged.insert(it.key(), it.value());
    return merged;
}

// Pairs are joined unescaped; here the result feeds only the log line.
QString KWRequest::parametersStringForGetMethod(const QJsonObject &parameters)
{
    QStringList pairs;
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        pairs << it.key() + u'=' + platform::json::text(it.value());
    return pairs.join(u'&');
}

RequestHandle KWRequest::request(const QString &file, const QString &method,
                                 const QJsonObject &parameters, ReplyRule rule, ReplyHandler handler)
{
    return startHeldRequest(requestCall(file, method, parameters), acceptedMediaTypes(), rule, std::move(handler));
}

RequestHandle KWRequest::upload(const QString &file, const QJsonObject &parameters,
                                const QVariantMap &medias, MediaMode mode, Progress progress,
                                ReplyRule rule, ReplyHandler handler)
{
    return startHeldRequest(uploadCall(file, parameters, medias, mode, std::move(progress)), acceptedMediaTypes(), rule,
                            std::move(handler));
}

HttpCall KWRequest::requestCall(const QString &file, const QString &method,
                                const QJsonObject &parameters) const
{
    const QString text = urlText(file);
    const QString global = parametersStringForGetMethod(m_globalParam);
    const QString own = parametersStringForGetMethod(parameters);
    // Any method other than exactly "GET" is sent as POST.
    const bool isGet = method == QLatin1String("GET");

    QString logged = text;
    // The log line shows global and own pairs separately, so a key present in both appears twice
    // there, while the request carries only the merged value.
    if (!global.isEmpty() && !own.isEmpty())
        logged += u'?' + global + u'&' + own;
    else if (!global.isEmpty() || !own.isEmpty())
        logged += u'?' + (global.isEmpty() ? own : global);
    platform::Log::line(QStringLiteral("%1 Method: %2")
                            .arg(isGet ? QStringLiteral("GET") : QStringLiteral("POST"), logged));

    const QJsonObject merged = mergedParameters(parameters);
    HttpCall call;
    call.headers.append({ QByteArrayLiteral("User-Agent"), m_userAgent.toUtf8() });
    call.headers.append({ QByteArrayLiteral("Accept"), acceptHeader() });
    if (isGet) {
        call.method = "GET";
        call.url = UrlCoding::appendQuery(UrlCoding::urlFromText(text), merged);
    } else {
        call.method = "POST";
        call.url = UrlCoding::urlFromText(text);
        call.body = UrlCoding::formEncode(merged);
        call.contentType = "application/x-www-form-urlencoded; charset=utf-8";
    }
    return call;
}

HttpCall KWRequest::uploadCall(const QString &file, const QJsonObject &parameters,
                               const QVariantMap &medias, MediaMode mode, Progress progress) const
{
    const QJsonObject merged = mergedParameters(parameters);
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (auto it = merged.begin(); it != merged.end(); ++it)
        appendFieldParts(multipart, it.key(), it.value());

    for (const MediaKind &kind : mediaKinds()) {
        const QVariant entryValue = medias.value(kind.kindKey);
        // A kind whose entry is absent or not a map is skipped; a missing "key" gives an empty
        // field name.
        if (entryValue.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap entry = entryValue.toMap();
        const QString fieldName = entry.value(QStringLiteral("key")).toString();
        const QVariant value = entry.value(QStringLiteral("value"));
        // Single mode sends one part per kind: {"key":"pic","value":<png bytes>} gives part "pic"
        // with filename "image.png"; empty or non-data values send nothing.
        if (mode == MediaMode::Single) {
            if (value.typeId() == QMetaType::QByteArray && !value.toByteArray().isEmpty())
                appendFilePart(multipart, fieldName, kind.singleName, kind.mimeType,
                               value.toByteArray());
            continue;
        }
        if (value.typeId() != QMetaType::QVariantList)
            continue;
        const QVariantList list = value.toList();
        for (int i = 0; i < list.size(); ++i) {
            // Elements that are not data, or are empty, are skipped; the rest keep their
            // positions, so the numbering can have gaps.
            if (list.at(i).typeId() != QMetaType::QByteArray || list.at(i).toByteArray().isEmpty())
                continue;
            // Position 2 under key "pic" gives part "pic[2]" with filename "image2.png".
            appendFilePart(multipart, QStringLiteral("%1[%2]").arg(fieldName).arg(i),
                           kind.multipleName.arg(i), kind.mimeType, list.at(i).toByteArray());
        }
    }

    HttpCall call;
    call.method = "POST";
    call.url = UrlCoding::urlFromText(urlText(file));
    call.headers.append({ QByteArrayLiteral("User-Agent"), m_userAgent.toUtf8() });
    call.headers.append({ QByteArrayLiteral("Accept"), acceptHeader() });
    // From here on, the transfer owns the multipart.
    call.multipart = multipart;
    call.uploadProgress = std::move(progress);
    return call;
}
