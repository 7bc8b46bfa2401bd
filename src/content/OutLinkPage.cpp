/*
 * Free helpers shared by the outlink screens, none of which keep state. pageUrl and
 * mainFrameAllowed hold loads and main-frame navigations to http and https. enableNavBar moves the
 * top bar and page area on a page's message. sendLoginStateIfChanged posts the login event and
 * hands the state back for the caller to store. replaceUnicode turns escaped text into plain
 * characters.
 */
#include "content/OutLinkPage.h"

#include "content/BVWebView.h"

#include "core/net/UrlCoding.h"

#include "shell/QBCommonViewController.h"

#include "platform/runtime/Log.h"
#include "platform/storage/Json.h"
#include "platform/views/Animation.h"
#include "platform/views/ScrollView.h"

#include <cmath>

namespace OutLinkPage {

QUrl pageUrl(const QString &text)
{
    const QUrl url = UrlCoding::urlFromText(text);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

bool mainFrameAllowed(const QString &urlText)
{
    const QUrl url(urlText);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return true;
    // The scheme is logged as written with a colon, e.g. "tel:123" logs "refused to open tel:";
    // text with no scheme logs the "(no scheme)" marker.
    platform::Log::line(QStringLiteral("refused to open %1").arg(url.scheme().isEmpty() ? QStringLiteral("(no scheme)") : url.scheme() + u':'));
    return false;
}

void enableNavBar(QBCommonViewController &screen, ui::View *topBar, ui::ScrollView *pageArea, BVWebView *web,
                  const QJsonObject &message)
{
    if (!topBar || !pageArea)
        return;
    const QJsonObject params = message.value(QStringLiteral("params")).toObject();
    const bool show = params.value(QStringLiteral("enable")).toBool(false);
    const QJsonValue anim = params.value(QStringLiteral("anim"));
    // h is truncated, so a 64.7-high bar moves by 64. Shown, the bar sits at 0 and the area at 64
    // with height viewHeight − 64; hidden, the bar sits at −64 and the area fills from 0.
    // viewHeight is read now, not when the animation runs.
    const double h = std::trunc(topBar->frame().height());
    const double viewHeight = screen.view()->bounds().height();
    auto apply = [=] {
        QRectF bar = topBar->frame();
        bar.moveTop(show ? 0 : -h);
        topBar->setFrame(bar);
        QRectF area = pageArea->frame();
        area.moveTop(show ? h : 0);
        area.setHeight(viewHeight - area.top());
        pageArea->setFrame(area);
        if (web)
            web->setFrame(pageArea->bounds());
    };
    // Only a JSON true animates; a string "true" or the number 1 applies at once, and a missing
    // "enable" hides the bar.
    if (anim.isBool() && anim.toBool())
        ui::animate(kNavBarAnimationSeconds, apply);
    else
        apply();
}

bool sendLoginStateIfChanged(BVWebView *web, bool lastSeen, bool now)
{
    auto word = [](bool login) { return login ? QStringLiteral("Login") : QStringLiteral("unLogin"); };
    platform::Log::line(QStringLiteral("oldLogin %1").arg(word(lastSeen)));
    platform::Log::line(QStringLiteral("newLogin %1").arg(word(now)));
    if (lastSeen != now && web)
        web->sendMessage(kUserLoginState, web->loginStateData());
    // The state now is returned even when nothing was sent because the web view is null, so the
    // caller's last-seen value moves on and that change is not sent later.
    return now;
}

QString replaceUnicode(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'u', QStringLiteral("\\U"));
    escaped.replace(u'"', QStringLiteral("\\\""));
    // The quoted text read as a property-list string: \Uxxxx is a character, \x is x.
    QString read;
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const QChar c = escaped.at(i);
        if (c != u'\\' || i + 1 >= escaped.size()) {
            read += c;
            continue;
        }
        const QChar next = escaped.at(i + 1);
        if (next == u'U') {
            qsizetype j = i + 2;
            uint code = 0;
            int digits = 0;
            while (j < escaped.size() && digits < 4) {
                const int value = QString(escaped.at(j)).toInt(nullptr, 16);
                const bool isHex = escaped.at(j).isDigit() || QStringLiteral("abcdefABCDEF").contains(escaped.at(j));
                if (!isHex)
                    break;
                code = code * 16 + uint(value);
                ++digits;
                ++j;
            }
            if (digits > 0)
                read += QChar(char16_t(code));
            i = j - 1;
            continue;
        }
        // Plain escapes keep their backslash for the later steps, as the property-list reader
        // keeps "\r" and "\n" written as two characters only when they are doubled.
        if (next == u'"') {
            read += u'"';
            ++i;
            continue;
        }
        read += c;
    }
    // A "\r\n" kept as four characters becomes a line feed before percent decoding and backslash
    // removal.
    read.replace(QStringLiteral("\\r\\n"), QStringLiteral("\n"));
    read = QUrl::fromPercentEncoding(read.toUtf8());
    read.remove(u'\\');
    return read;
}

} // namespace OutLinkPage
