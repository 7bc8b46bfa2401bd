#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QUrl>

class BVWebView;
class QBCommonViewController;

namespace ui {
class ScrollView;
class View;
} // namespace ui

// What the two outlink screens share: the address they load, the top bar shown or hidden by
// the page, the login-state event and the unicode helper.
namespace OutLinkPage {

// Seconds of a top-bar move the page asks to animate.
inline constexpr double kNavBarAnimationSeconds = 0.2;
inline const QString kUserLoginState = QStringLiteral("UserLoginState");

// The address to load: the text escaped as UTF-8 (escapes already present kept); only http and
// https addresses are loaded (an invalid or other address gives an empty URL).
QUrl pageUrl(const QString &text);
// Whether a main-frame navigation may go ahead: http(s) only; other schemes are refused with a
// console line.
bool mainFrameAllowed(const QString &urlText);

// Shows (`enable` true) or hides the top bar and lets the page area take the rest, animated when
// `anim` is true.
void enableNavBar(QBCommonViewController &screen, ui::View *topBar, ui::ScrollView *pageArea, BVWebView *web,
                  const QJsonObject &message);

// Sends "UserLoginState" when the member's state differs from the one the screen saw last;
// answers the state now.
bool sendLoginStateIfChanged(BVWebView *web, bool lastSeen, bool now);

// Reads the text as the escaped form of a property-list string: "\u" runs become characters,
// "\r\n" a line feed, percent escapes are decoded and backslashes removed.
QString replaceUnicode(const QString &text);

// The page's own title.
inline const QString kTitleScript = QStringLiteral("document.getElementsByTagName('title')[0].innerHTML");

} // namespace OutLinkPage
