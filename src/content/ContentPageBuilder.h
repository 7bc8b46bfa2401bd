#pragma once

#include "content/ContextModel.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

// The building steps of an article page, as plain functions: a packaged template and the
// article's page body become one HTML page, and the pictures to fetch are listed. KWWebView
// runs them and loads the result.
//
// Local files reach the page by their package address (bvpkg://package/...), which keeps the
// one ":" of a "file://" path, so the page's "testapp:" taps keep their fields in place.
namespace content::page {

inline constexpr char kScheme[] = "bvpkg://package";
// The seven scripts a template may refer to, in the order they are pointed at the package.
extern const QStringList kScripts;

// The page address of a packaged file ("Images/580x280@2x.png") and of a cached picture.
QString packageAddress(const QString &relativePath);
QString cacheAddress(const QString &cachedFilePath);
QString placeholderAddress();
QString playMarkAddress();

// Which template to read: "newspage_<module id>" when packaged, else "newspage_0"; "newspage"
// for rich text. `packaged` answers whether Html/<name>.html exists.
QString templateName(const QString &moduleId, bool isRichText, const std::function<bool(const QString &)> &packaged);

// The template's script references and "#RESOURCE_HOST#" pointed at the package.
QString replaceJSFiles(QString html);
// The margins ("{$body_margin$}") and the main colour ("{$mainColor$}", when one is set).
QString localReplaceHtml(QString html, double marginTop, double marginBottom, const QString &mainColor);

// One picture to fetch once the page is built.
struct Fetch {
    MediaModel item;
    QString kind;  // "pic", "tuji", "videolink", "livmedia"
    QString key;   // the media key
    QString width; // W as text
    QString url;   // the fetch address (fetchAddress of the item)
};

struct Body {
    QString html;
    QList<Fetch> fetches;
};

// The page body with its links coloured and its media markers replaced by blocks. Works on a
// copy: the article is not changed, so building again gives the same page.
Body contentBodyReplaceHtml(const ContextModel &article, int width, const QString &mainColor);

// The template with "{$page_content$}" replaced by the body; nothing without the placeholder.
std::optional<QString> reloadKWWebViewContent(const QString &templateHtml, const QString &body);

// The address a picture is fetched from: with the size segment ("580x/") unless it is an outside
// picture; the host alone without a dir.
QString fetchAddress(const MediaModel &item, const QString &width, const QString &height = QString());

// A picture already in the cache written into the body before the page loads: the placeholder
// picture whose name is the fetch address becomes the cached picture. Kind "pic" only.
QString cachedRewrite(const QString &body, int width, const QString &fetchUrl, const QString &cachedAddress,
                      const QString &key, const QString &pictureAddress);

// The script that hands a fetched picture to the page.
QString setImageScript(const QString &pageAddressOfFile, const QString &pictureAddress);

// Text and attribute escaping for the page.
QString htmlText(const QString &text);
QString htmlAttribute(const QString &text);
QString jsString(const QString &text);
// Whether a media key may be written into the page (it sits inside a javascript: address).
bool isSafeKey(const QString &key);

// The whole build: template text in, page out (nullopt when the template has no body
// placeholder), with the fetches. `cachedFile` answers the cached file of a fetch address, if
// any; cached outside pictures are then written into the body before the page loads.
struct Settings {
    double viewWidth { 320 };
    double marginTop { 0 };
    double marginBottom { 0 };
    QString mainColor;
};
struct Page {
    std::optional<QString> html;
    QList<Fetch> fetches;
};
using CachedFile = std::function<std::optional<QString>(const QString &fetchUrl)>;
Page build(const QString &templateHtml, const ContextModel &article, const Settings &settings,
           const CachedFile &cachedFile = {});

} // namespace content::page
