/*
 * Turns a packaged page template and an article's page body into one HTML page, plus the list of
 * pictures to fetch. build points the template's scripts and resource host at the package and
 * fills in the margins and colour. It then asks contentBodyReplaceHtml for a body whose links are
 * coloured and whose hidden media markers have become picture, album, video and vote blocks, each
 * recording a Fetch. Every fetch then gets its sized address, cached plain pictures are written
 * into the body, and reloadKWWebViewContent drops the body into the template's placeholder. The
 * escaping helpers fit each value to the HTML text, attribute or script string it is written into.
 */
#include "content/ContentPageBuilder.h"

#include "core/text/TextRegex.h"

#include "platform/storage/Json.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QRegularExpression>

namespace content::page {

// Each name is looked for as src="<name>.js" and rewritten in this order.
const QStringList kScripts { QStringLiteral("newspage"), QStringLiteral("shopping"), QStringLiteral("jquery"),
                             QStringLiteral("idangerousswiper"), QStringLiteral("initshopping"),
                             QStringLiteral("bvh5sdk"), QStringLiteral("travel") };

namespace {

// Replaces the first occurrence of `what`, ignoring case; returns whether there was one.
bool replaceFirst(QString &text, const QString &what, const QString &with, Qt::CaseSensitivity cs = Qt::CaseInsensitive)
{
    // An empty pattern would be found at position 0 and would insert `with` at the start, so it
    // counts as no match.
    if (what.isEmpty())
        return false;
    const qsizetype at = text.indexOf(what, 0, cs);
    if (at < 0)
        return false;
    // Only the first hit changes; callers that must handle repeated markers call this once per
    // match.
    text.replace(at, what.size(), with);
    return true;
}

QString addressOf(const QJsonObject &parts)
{
    return MediaModel::fromAddressParts(parts).address();
}

QString pictureBlock(const QString &pictureSource, const QString &key, int width, const QString &address)
{
    // %1 is used twice: as the image source and as the first clickImage argument. The key goes in
    // unescaped, so it must already have passed isSafeKey, as the keys handed over by eachKey
    // have. The multi-argument arg fills every marker in one pass, so a "%2" inside an escaped
    // address is not substituted again.
    return QStringLiteral("<a class=\"medias-img\" href=\"javascript:clickImage('%1','%2');\">"
                          "<img class=\"img_pos\" src=\"%1\" width=\"%3\" name=\"%4\" /></a>")
        .arg(htmlAttribute(pictureSource), key, QString::number(width), htmlAttribute(address));
}

QString albumBlock(const QString &key, int width, const QString &cover, const QString &title)
{
    // The album shows the placeholder picture. The cover address travels in the img name, escaped
    // for the attribute, and the title is escaped as text under the block.
    const QString placeholder = htmlAttribute(placeholderAddress());
    return QStringLiteral("<div class=\"medias\"><a class=\"medias-img\" href=\"javascript:;\" "
                          "onclick=\"javascript:clickAlbum('%1','%2');\"><img src=\"%1\" width=\"%3\" name=\"%4\"/></a>"
                          "<span class=\"xtj\">图集</span></div><div class=\"tCenter\">%5</div>")
        .arg(placeholder, key, QString::number(width), htmlAttribute(cover), htmlText(title));
}

QString videoBlock(const QString &key, int width, const QString &poster, const QString &title)
{
    const QString placeholder = htmlAttribute(placeholderAddress());
    // Built like the album block, with a fixed 165-pixel height and the play mark laid over the
    // placeholder; clickXImg is attached to the mark itself.
    return QStringLiteral("<div class=\"medias\"><a class=\"medias-img\" href=\"javascript:clickVideo('%1','%2');\">"
                          "<img src=\"%1\" width=\"%3\" height=\"165\" name=\"%4\" />"
                          "<img src=\"%5\" class=\"play\" onclick=\"clickXImg(this);\"></a></div>"
                          "<div class=\"tCenter\">%6</div>")
        .arg(placeholder, key, QString::number(width), htmlAttribute(poster), htmlAttribute(playMarkAddress()),
             htmlText(title));
}

QString voteBlock(const QString &key, const VoteData &vote, const QString &color)
{
    QString items;
    for (const OptionsData &option : vote.chooseArray)
        items += QStringLiteral("<li>%1</li>").arg(htmlText(option.titleStr));
    // An option_type of "1" is labelled single choice; any other value, empty included, is
    // labelled multiple choice.
    const QString label = vote.optionType == QLatin1String("1") ? QStringLiteral("单选") : QStringLiteral("多选");
    // %1 appears twice and colours both the type badge and the vote button.
    const QString background = htmlAttribute(color);
    return QStringLiteral("<div class=\"vote\"><div class=\"head\"><span class=\"type\" style=\"background:%1\">%2</span>"
                          "<p class=\"vote-title\">%3</p></div><p class=\"fu-head\"><span class=\"time\">%4</span>"
                          "<span class=\"count\">%5</span></p><ol class=\"vote-list\">%6</ol><div class=\"set-button\">"
                          "<a class=\"vote-btn\" style=\"background:%1\" onclick=\"clickVote('%7');\">投票</a></div></div>")
        .arg(background, label, htmlText(vote.titleStr), htmlText(vote.timeStr),
             QStringLiteral("%1人参与").arg(vote.totalVote), items, key);
}

} // namespace

QString packageAddress(const QString &relativePath)
{
    return QString::fromLatin1(kScheme) + QLatin1Char('/') + relativePath;
}

QString cacheAddress(const QString &cachedFilePath)
{
    return packageAddress(QStringLiteral("ImageCache/") + QFileInfo(cachedFilePath).fileName());
}

QString placeholderAddress()
{
    return packageAddress(QStringLiteral("Images/580x280@2x.png"));
}

QString playMarkAddress()
{
    return packageAddress(QStringLiteral("Images/bv_item_playicon@2x.png"));
}

QString htmlText(const QString &text)
{
    return text.toHtmlEscaped();
}

QString htmlAttribute(const QString &text)
{
    QString escaped = text.toHtmlEscaped();
    // toHtmlEscaped leaves single quotes alone, but these values also land inside single-quoted
    // script arguments within href and onclick attributes, so the quote is encoded as well.
    escaped.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    return escaped;
}

// Produces a complete single-quoted script literal, surrounding quotes included, as setImageScript
// needs.
QString jsString(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('\'');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\'': out += QStringLiteral("\\'"); break;
        case '"': out += QStringLiteral("\\\""); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        // '<' becomes \x3c so that text such as "</script>" cannot close a surrounding script
        // element.
        case '<': out += QStringLiteral("\\x3c"); break;
        // U+2028 and U+2029 end a line in older script parsers, so they are escaped like newlines.
        case 0x2028: out += QStringLiteral("\\u2028"); break;
        case 0x2029: out += QStringLiteral("\\u2029"); break;
        default:
            // Other control characters become two-digit hex escapes; a tab (9) becomes \x09.
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('\'');
    return out;
}

bool isSafeKey(const QString &key)
{
    // Allows only letters, digits, '_', '.' and '-', and needs at least one character: "pic_3"
    // passes, while "a'b" and the empty string fail.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    return safe.match(key).hasMatch();
}

QString templateName(const QString &moduleId, bool isRichText, const std::function<bool(const QString &)> &packaged)
{
    // Rich text always uses the shared template, whatever the module id.
    if (isRichText)
        return QStringLiteral("newspage");
    if (!moduleId.isEmpty()) {
        // Module id "12" with Html/newspage_12.html packaged gives "newspage_12". A missing file,
        // an unset callback or an id like "../x" gives "newspage_0".
        const QString own = QStringLiteral("newspage_") + moduleId;
        // The module id names a file: only a plain one is looked up.
        if (isSafeKey(moduleId) && packaged && packaged(own))
            return own;
    }
    return QStringLiteral("newspage_0");
}

QString replaceJSFiles(QString html)
{
    // Only the first reference to each script is rewritten, matched without regard to case, so a
    // second reference to the same script keeps its bare file name.
    for (const QString &script : kScripts) {
        replaceFirst(html, QStringLiteral("src=\"%1.js\"").arg(script),
                     QStringLiteral("src=\"%1\"").arg(packageAddress(QStringLiteral("Html/%1.js").arg(script))));
    }
    // Unlike the scripts, every occurrence of the host marker is replaced, and case matters.
    html.replace(QStringLiteral("#RESOURCE_HOST#"), QString::fromLatin1(kScheme));
    return html;
}

QString localReplaceHtml(QString html, double marginTop, double marginBottom, const QString &mainColor)
{
    // Margins are written with six decimals: a top margin of 20 gives "margin-top: 20.000000px;".
    // Only the first placeholder is filled.
    replaceFirst(html, QStringLiteral("{$body_margin$}"),
                 QStringLiteral("margin-top: %1px;margin-bottom: %2px;")
                     .arg(marginTop, 0, 'f', 6)
                     .arg(marginBottom, 0, 'f', 6));
    // With no colour set, the colour placeholder stays in the page as it is.
    if (!mainColor.isEmpty())
        replaceFirst(html, QStringLiteral("{$mainColor$}"), mainColor);
    return html;
}

Body contentBodyReplaceHtml(const ContextModel &article, int width, const QString &mainColor)
{
    Body out;
    QString &html = out.html;
    // The article's text is copied, so the markers replaced here remain in the article for the
    // next build.
    html = article.htmlPageContent;

    // Each matched opening tag loses its closing '>' and gains a fixed link colour. The rewritten
    // tag no longer matches, so a second identical link in the list reaches the next occurrence in
    // the text.
    for (const QString &link : TextRegex::allMatches(QStringLiteral("<a target=\"_blank\" href=\"(.*?)\">"), html)) {
        if (html.contains(link))
            replaceFirst(html, link, link.left(link.size() - 1) + QStringLiteral(" style=\"color: #5eabfa\">"),
                         Qt::CaseSensitive);
    }

    const QString placeholder = placeholderAddress();
    // A marker is the whole hidden div, and its text is what replaceFirst later swaps for a block,
    // so identical markers are handled one per match.
    const QStringList markers =
        TextRegex::allMatches(QStringLiteral("<div z3q_mark=\"(.*?)\" style=\"display:none\"></div>"), html);
    for (const QString &marker : markers) {
        for (const QString &attribute : TextRegex::allMatches(QStringLiteral("z3q_mark=\"(.*?)\""), marker)) {
            // Every quoted value inside the attribute is a candidate key; eachKey strips its
            // quotes, so z3q_mark="pic_3" yields pic_3.
            const QStringList quoted = TextRegex::allMatches(QStringLiteral("\"(.*?)\""), attribute);
            auto eachKey = [&](const std::function<void(const QString &key)> &handle) {
                for (const QString &value : quoted) {
                    const QString key = value.mid(1, value.size() - 2);
                    // A key that fails isSafeKey is dropped, with no block and no fetch.
                    if (isSafeKey(key))
                        handle(key);
                }
            };
            // Kinds are found by substring, so each marker is tried against every kind in turn.
            if (attribute.contains(QLatin1String("tuji_"))) {
                eachKey([&](const QString &key) {
                    const QJsonObject entry = article.mediaEntry(key);
                    const QJsonArray pictures = entry.value(QStringLiteral("img_src")).toArray();
                    // The first picture in img_src is the cover. With no pictures the cover is
                    // empty, so the marker stays and no fetch is listed.
                    const QJsonObject coverParts = pictures.isEmpty() ? QJsonObject() : pictures.first().toObject();
                    const QString cover = addressOf(coverParts);
                    if (!cover.isEmpty())
                        replaceFirst(html, marker,
                                     albumBlock(key, width, cover, platform::json::textOrEmpty(entry.value(QStringLiteral("title")))));
                    // A fetch is listed whenever a first picture exists, even if its address came
                    // out empty and the marker stayed.
                    if (!pictures.isEmpty())
                        out.fetches.append({ MediaModel::fromAddressParts(coverParts), QStringLiteral("tuji"), key,
                                             QString::number(width), QString() });
                });
            }
            if (attribute.contains(QLatin1String("pic_"))) {
                eachKey([&](const QString &key) {
                    const int index = article.imageIndexForKey(key);
                    // The marker is swapped only when imageIndexForKey lands inside
                    // normalImgArray. The fetch below is listed for any known picture key, whether
                    // or not the marker was replaced.
                    if (html.contains(marker, Qt::CaseInsensitive) && index >= 0
                        && index < article.normalImgArray.size())
                        replaceFirst(html, marker, pictureBlock(placeholder, key, width, article.normalImgArray.at(index)));
                    if (const MediaModel *picture = article.picture(key))
                        out.fetches.append({ *picture, QStringLiteral("pic"), key, QString::number(width), QString() });
                });
            }
            // Video links and live media share one block; they differ only in the fetch kind they
            // record.
            for (const QString &kind : { QStringLiteral("videolink"), QStringLiteral("livmedia") }) {
                if (!attribute.contains(kind + QLatin1Char('_')))
                    continue;
                eachKey([&](const QString &key) {
                    const QJsonObject entry = article.mediaEntry(key);
                    const QJsonObject posterParts = entry.value(QStringLiteral("indexpic")).toObject();
                    const QString poster = addressOf(posterParts);
                    if (!poster.isEmpty())
                        replaceFirst(html, marker,
                                     videoBlock(key, width, poster, platform::json::textOrEmpty(entry.value(QStringLiteral("title")))));
                    // The poster fetch is listed even when the poster address is empty and the
                    // marker stayed.
                    out.fetches.append({ MediaModel::fromAddressParts(posterParts), kind, key, QString::number(width), QString() });
                });
            }
            if (attribute.contains(QLatin1String("vote_"))) {
                // This is checked once, before any key is handled, and case-sensitively, unlike
                // the picture check.
                const bool found = html.contains(marker, Qt::CaseSensitive);
                eachKey([&](const QString &key) {
                    // Beyond sitting in a vote marker, the key itself must contain "vote_".
                    if (!key.contains(QLatin1String("vote_")))
                        return;
                    const QJsonValue entry = article.mediaDic.value(key);
                    // A key without an object entry in mediaDic leaves the marker as it is.
                    if (!entry.isObject() || !found)
                        return;
                    VoteData vote;
                    vote.fill(entry.toObject());
                    replaceFirst(html, marker, voteBlock(key, vote, mainColor), Qt::CaseSensitive);
                });
            }
        }
    }
    return out;
}

std::optional<QString> reloadKWWebViewContent(const QString &templateHtml, const QString &body)
{
    QString page = templateHtml;
    // Without the placeholder the result is empty, rather than a page with no body.
    if (!replaceFirst(page, QStringLiteral("{$page_content$}"), body))
        return std::nullopt;
    return page;
}

QString fetchAddress(const MediaModel &item, const QString &width, const QString &height)
{
    // Outside pictures are fetched from their plain address, with no size segment.
    if (item.isOutLink == QLatin1String("1"))
        return item.address();
    if (item.dir.isEmpty())
        return item.host;
    QString segment;
    const bool hasWidth = !width.isEmpty();
    const bool hasHeight = !height.isEmpty();
    // Sizes are doubled: width "290" gives "580x/", and width "290" with height "100" gives
    // "580x200/".
    const qint64 w = platform::json::integerValue(width) * 2;
    const qint64 h = platform::json::integerValue(height) * 2;
    if (hasWidth && hasHeight)
        segment = QStringLiteral("%1x%2/").arg(w).arg(h);
    else if (hasWidth)
        segment = QStringLiteral("%1x/").arg(w);
    else if (hasHeight)
        segment = QStringLiteral("x%1/").arg(h);
    // The size segment sits between dir and filepath, giving host + dir + "580x/" + filepath +
    // filename.
    return item.host + item.dir + segment + item.filepath + item.filename;
}

QString cachedRewrite(const QString &body, int width, const QString &fetchUrl, const QString &cachedAddress,
                      const QString &key, const QString &pictureAddress)
{
    QString html = body;
    // The placeholder tag is rebuilt exactly as pictureBlock wrote it. pictureBlock named it with
    // the picture's plain address, so the tag is found only when the fetch address equals that
    // address, as it does for an outside picture.
    const QString placeholderImage = QStringLiteral("<img class=\"img_pos\" src=\"%1\" width=\"%2\" name=\"%3\" />")
                                         .arg(htmlAttribute(placeholderAddress()), QString::number(width),
                                              htmlAttribute(fetchUrl));
    replaceFirst(html, placeholderImage, pictureBlock(cachedAddress, key, width, pictureAddress));
    return html;
}

QString setImageScript(const QString &pageAddressOfFile, const QString &pictureAddress)
{
    // Both values become escaped single-quoted literals, as in setImage('…','…');
    return QStringLiteral("setImage(%1,%2);").arg(jsString(pageAddressOfFile), jsString(pictureAddress));
}

Page build(const QString &templateHtml, const ContextModel &article, const Settings &settings,
           const CachedFile &cachedFile)
{
    // Blocks are 30 pixels narrower than the view, with any fraction dropped: 320 gives 290.
    const int width = int(settings.viewWidth - 30);
    QString html = replaceJSFiles(templateHtml);
    // The template substitutions run before the body goes in, so placeholders inside the article
    // text are left untouched.
    html = localReplaceHtml(html, settings.marginTop, settings.marginBottom, settings.mainColor);
    Body body = contentBodyReplaceHtml(article, width, settings.mainColor);
    for (Fetch &fetch : body.fetches) {
        // Only the width is passed, so each fetch address gets a width-only segment such as
        // "580x/".
        fetch.url = fetchAddress(fetch.item, fetch.width);
        // Only pictures are looked up in the cache, and only when a lookup was supplied.
        if (fetch.kind != QLatin1String("pic") || !cachedFile)
            continue;
        if (const std::optional<QString> cached = cachedFile(fetch.url))
            body.html = cachedRewrite(body.html, width, fetch.url, cacheAddress(*cached), fetch.key, fetch.item.address());
    }
    Page page;
    page.fetches = body.fetches;
    // The fetches are returned even when the template lacks the body placeholder and html is
    // empty.
    page.html = reloadKWWebViewContent(html, body.html);
    return page;
}

} // namespace content::page
