#include "platform/runtime/Log.h"

#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <cstdio>

namespace platform {
namespace {

// Parameter names whose values are secrets, matched case-insensitively.
const char *const kSecretNames =
    "accessToken|access_token|userTokenKey|token|im_token|imToken|appkey|app_key|appSecret|"
    "app_secret|secret|clientKey|client_key|password|passwd|pwd|oldpassword|newpassword|"
    "SinaWeiboAuthData|QQAuthData|tenxunZoneAuthData|refresh_token|openkey|verifyCode|client_secret|pushToken|push_token|deviceToken|device_token";

struct State {
    QMutex mutex;
    QSet<QString> secretValues;
    Log::Sink sink;
    QFile *tee { nullptr };
};

// The log's state and patterns are never destroyed: work still running on other threads while
// the program's statics are destroyed at exit (a shared downloader's decodes) still logs.
State &state()
{
    static State *s = new State;
    return *s;
}

const QList<QRegularExpression> &patterns()
{
    static const QList<QRegularExpression> *list = new QList<QRegularExpression>([] {
        const QString names = QString::fromLatin1(kSecretNames);
        const auto ci = QRegularExpression::CaseInsensitiveOption;
        return QList<QRegularExpression> {
            // "name": "value" and "name": 123 in JSON
            QRegularExpression(QStringLiteral("(\"(?:%1)\"\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\s]+)").arg(names), ci),
            // name = value; in dictionary descriptions
            QRegularExpression(QStringLiteral("(\\b(?:%1)\\s+=\\s+)(\"(?:[^\"\\\\]|\\\\.)*\"|[^;\\s]+)").arg(names), ci),
            // name=value in queries and form bodies
            QRegularExpression(QStringLiteral("((?:^|[?&;\\s,(])(?:%1)=)([^&;\\s,)]*)").arg(names), ci),
        };
    }());
    return *list;
}

} // namespace

QString Log::redact(const QString &text)
{
    QString out = text;
    for (const auto &re : patterns())
        out.replace(re, QStringLiteral("\\1***"));
    State &s = state();
    QMutexLocker lock(&s.mutex);
    for (const QString &value : std::as_const(s.secretValues)) {
        if (!value.isEmpty())
            out.replace(value, QStringLiteral("***"));
    }
    return out;
}

void Log::prepare()
{
    for (const auto &re : patterns())
        re.optimize();
}

void Log::line(const QString &text)
{
    const QString clean = redact(text);
    State &s = state();
    Sink sink;
    {
        QMutexLocker lock(&s.mutex);
        sink = s.sink;
        if (!s.tee) {
            const QByteArray path = qgetenv("BRIMVALE_LOG_FILE");
            if (!path.isEmpty()) {
                s.tee = new QFile(QString::fromLocal8Bit(path));
                if (!s.tee->open(QIODevice::Append | QIODevice::Text)) {
                    delete s.tee;
                    s.tee = nullptr;
                }
            }
        }
        if (s.tee) {
            s.tee->write(clean.toUtf8() + '\n');
            s.tee->flush();
        }
    }
    if (sink) {
        sink(clean);
        return;
    }
    const QByteArray bytes = clean.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
}

void Log::addSecretValue(const QString &value)
{
    // Very short values would mask ordinary text everywhere; real tokens are long.
    if (value.size() < 4)
        return;
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.secretValues.insert(value);
}

void Log::removeSecretValue(const QString &value)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.secretValues.remove(value);
}

void Log::setSink(Sink sink)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.sink = std::move(sink);
}

} // namespace platform
