/*
 * Checks the article page builder from input to output. A fixture article whose body holds hidden
 * z3q_mark divs goes through contentBodyReplaceHtml or build, and each test compares the HTML that
 * comes out with the list of image fetches it returns. Markers that name a known picture, album,
 * video or vote become blocks. Their img tags carry the packaged placeholder as src and the
 * full-size address in name, and each block that shows an image adds one fetch. Unknown or
 * malformed markers stay exactly as written. Smaller tests cover the template steps, fetchAddress
 * and setImageScript.
 */
#include "content/ContentPageBuilder.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

using namespace content::page;

namespace {

// Builds the hidden div the builder scans for. When no media matches its key, the tests expect
// this exact string back unchanged.
QString marker(const QString &key)
{
    return QStringLiteral("<div z3q_mark=\"%1\" style=\"display:none\"></div>").arg(key);
}

QJsonObject parts(const QString &name)
{
    return { { "host", "http://img.example/" }, { "dir", "pics/" }, { "filepath", "2026/" }, { "filename", name } };
}

// One article for every test, which only varies the body. contentImages gives pic_0 and pic_1
// (p0.jpg, p1.jpg); tuji_1 has two pictures and tuji_empty has none; videolink_2 has a poster;
// vote_3 has two options.
ContextModel article(const QString &body)
{
    ContextModel model;
    QJsonObject media {
        { "tuji_1", QJsonObject { { "title", "图集<1>" }, { "img_src", QJsonArray { parts("cover.jpg"), parts("two.jpg") } } } },
        { "tuji_empty", QJsonObject { { "title", "空" }, { "img_src", QJsonArray {} } } },
        { "videolink_2", QJsonObject { { "title", "视频" }, { "indexpic", parts("poster.jpg") }, { "video_url", "http://v.example/a.mp4" } } },
        { "vote_3", QJsonObject { { "id", 33 }, { "title", "投<b>票" }, { "preson_count", "5" }, { "option_type", "1" },
                                  { "create_time", "2026-01-01" },
                                  { "option_title", QJsonArray { QJsonObject { { "id", 1 }, { "title", "甲" }, { "single_total", 2 } },
                                                                 QJsonObject { { "id", 2 }, { "title", "乙" }, { "single_total", 3 } } } } } },
    };
    model.modelWithDict(QJsonObject { { "pageContent", body }, { "contentMaterialList", media },
                                      { "contentImages", QJsonArray { parts("p0.jpg"), parts("p1.jpg") } } });
    return model;
}

// Packaged image shown until the real picture arrives. Each block passes it both to its click
// handler and as the img src.
const QString kPlaceholder = QStringLiteral("bvpkg://package/Images/580x280@2x.png");

} // namespace

TEST(ContentPageBuilder, PictureMarkerBecomesThePictureBlockAndOneFetchAt580)
{
    // Width 290 goes into the img tag, but the fetch asks for twice that, so fetchAddress inserts
    // 580x/.
    const Body body = contentBodyReplaceHtml(article(marker("pic_0")), 290, "#ff0000");
    EXPECT_EQ(body.html, "<a class=\"medias-img\" href=\"javascript:clickImage('" + kPlaceholder
                             + "','pic_0');\"><img class=\"img_pos\" src=\"" + kPlaceholder
                             + "\" width=\"290\" name=\"http://img.example/pics/2026/p0.jpg\" /></a>");
    ASSERT_EQ(body.fetches.size(), 1);
    EXPECT_EQ(body.fetches[0].kind, "pic");
    EXPECT_EQ(body.fetches[0].key, "pic_0");
    EXPECT_EQ(fetchAddress(body.fetches[0].item, body.fetches[0].width), "http://img.example/pics/580x/2026/p0.jpg");
}

TEST(ContentPageBuilder, AlbumAndVideoBlocks)
{
    // Only the first album picture (cover.jpg) is shown and fetched, so two pictures still give
    // one fetch. The title is HTML-escaped, so <1> becomes &lt;1&gt;.
    const Body album = contentBodyReplaceHtml(article(marker("tuji_1")), 290, "");
    EXPECT_EQ(album.html, "<div class=\"medias\"><a class=\"medias-img\" href=\"javascript:;\" onclick=\"javascript:clickAlbum('"
                              + kPlaceholder + "','tuji_1');\"><img src=\"" + kPlaceholder
                              + "\" width=\"290\" name=\"http://img.example/pics/2026/cover.jpg\"/></a><span class=\"xtj\">图集</span>"
                                "</div><div class=\"tCenter\">图集&lt;1&gt;</div>");
    ASSERT_EQ(album.fetches.size(), 1);
    EXPECT_EQ(album.fetches[0].kind, "tuji");

    // The video block fixes the height at 165 and adds the packaged play icon. Its poster is its
    // one fetch.
    const Body video = contentBodyReplaceHtml(article(marker("videolink_2")), 290, "");
    EXPECT_EQ(video.html, "<div class=\"medias\"><a class=\"medias-img\" href=\"javascript:clickVideo('" + kPlaceholder
                              + "','videolink_2');\"><img src=\"" + kPlaceholder
                              + "\" width=\"290\" height=\"165\" name=\"http://img.example/pics/2026/poster.jpg\" />"
                                "<img src=\"bvpkg://package/Images/bv_item_playicon@2x.png\" class=\"play\" onclick=\"clickXImg(this);\">"
                                "</a></div><div class=\"tCenter\">视频</div>");
    ASSERT_EQ(video.fetches.size(), 1);
    EXPECT_EQ(video.fetches[0].kind, "videolink");
}

TEST(ContentPageBuilder, VoteBlockWithItsLabelItemsAndCount)
{
    // The colour argument tints both the type label and the button. option_type "1" gives the 单选
    // label, preson_count feeds the count, and the title's <b> is escaped. A vote has no image, so
    // it adds no fetch.
    const Body vote = contentBodyReplaceHtml(article(marker("vote_3")), 290, "#5eabfa");
    EXPECT_EQ(vote.html,
              "<div class=\"vote\"><div class=\"head\"><span class=\"type\" style=\"background:#5eabfa\">单选</span>"
              "<p class=\"vote-title\">投&lt;b&gt;票</p></div><p class=\"fu-head\"><span class=\"time\">2026-01-01</span>"
              "<span class=\"count\">5人参与</span></p><ol class=\"vote-list\"><li>甲</li><li>乙</li></ol>"
              "<div class=\"set-button\"><a class=\"vote-btn\" style=\"background:#5eabfa\" onclick=\"clickVote('vote_3');\">"
              "投票</a></div></div>");
    EXPECT_TRUE(vote.fetches.isEmpty());
}

TEST(ContentPageBuilder, LinksAreColouredAndABodyWithoutMarkersStaysAsItIs)
{
    const QString body = "<p><a target=\"_blank\" href=\"http://a.example/\">a</a> and "
                         "<a target=\"_blank\" href=\"http://a.example/\">again</a></p>";
    // The colour argument is empty here, yet every target="_blank" anchor still gets color
    // #5eabfa. So the link colour does not come from that argument.
    const Body out = contentBodyReplaceHtml(article(body), 290, "");
    EXPECT_EQ(out.html, "<p><a target=\"_blank\" href=\"http://a.example/\" style=\"color: #5eabfa\">a</a> and "
                        "<a target=\"_blank\" href=\"http://a.example/\" style=\"color: #5eabfa\">again</a></p>");
    EXPECT_TRUE(out.fetches.isEmpty());
}

TEST(ContentPageBuilder, EdgeMarkersGetNoBlock)
{
    struct Case {
        QString key;
        int fetches;
    };
    // None of these keys resolves to media. tuji_empty has an empty img_src; pic_9 and pic_-1 fall
    // outside the two contentImages; the missing keys are absent; the last key has a valid-looking
    // prefix followed by a quote and script text. Each case keeps its marker as written and
    // fetches nothing.
    for (const Case &c : { Case { "tuji_empty", 0 }, Case { "tuji_missing", 0 }, Case { "pic_9", 0 },
                           Case { "pic_-1", 0 }, Case { "vote_missing", 0 }, Case { "pic_0');alert(1);//", 0 } }) {
        const Body out = contentBodyReplaceHtml(article(marker(c.key)), 290, "");
        EXPECT_EQ(out.html, marker(c.key)) << c.key.toStdString();
        EXPECT_EQ(out.fetches.size(), c.fetches) << c.key.toStdString();
    }
}

TEST(ContentPageBuilder, BuildingTwiceGivesTheSamePageAndFetchesAgain)
{
    // Three markers that each need an image (pic_0, pic_1, tuji_1), hence three fetches per build.
    const ContextModel model = article(marker("pic_0") + marker("pic_1") + marker("tuji_1"));
    const QString templateHtml = "<style>body{{$body_margin$}}</style>{$page_content$}";
    const Page first = build(templateHtml, model, Settings { 320, 64, 70, "#f00" });
    const Page second = build(templateHtml, model, Settings { 320, 64, 70, "#f00" });
    ASSERT_TRUE(first.html.has_value());
    // A build keeps no state between calls. The second build gives identical HTML and a fresh list
    // of three fetches, and the model's body is left as it was.
    EXPECT_EQ(first.html, second.html);
    EXPECT_EQ(first.fetches.size(), 3);
    EXPECT_EQ(second.fetches.size(), 3);
    EXPECT_EQ(model.htmlPageContent, marker("pic_0") + marker("pic_1") + marker("tuji_1")) << "the article is untouched";
}

TEST(ContentPageBuilder, TemplateSteps)
{
    // {$body_margin$} expands to margin-top and margin-bottom written with six decimals, and
    // {$MAINCOLOR$} becomes the colour.
    EXPECT_EQ(localReplaceHtml("a{$body_margin$}b{$MAINCOLOR$}", 64, 70, "#123456"),
              "amargin-top: 64.000000px;margin-bottom: 70.000000px;b#123456");
    // Placeholder matching is case-sensitive: {$mainColor$} passes through untouched.
    EXPECT_EQ(localReplaceHtml("{$mainColor$}", 0, 0, ""), "{$mainColor$}");
    EXPECT_EQ(replaceJSFiles("<script src=\"newspage.js\"></script><script src=\"JQUERY.js\"></script>"
                             "<link href=\"#RESOURCE_HOST#/Html/a.css\">#RESOURCE_HOST#"),
              "<script src=\"bvpkg://package/Html/newspage.js\"></script><script src=\"bvpkg://package/Html/jquery.js\">"
              "</script><link href=\"bvpkg://package/Html/a.css\">bvpkg://package");
    // A template without {$PAGE_CONTENT$} gives no page at all (nullopt), not an unchanged
    // template.
    EXPECT_FALSE(reloadKWWebViewContent("no placeholder", "body").has_value());
    EXPECT_EQ(reloadKWWebViewContent("<b>{$PAGE_CONTENT$}</b>", "x"), QString("<b>x</b>"));

    // Only newspage_1 counts as packaged in these checks.
    auto packaged = [](const QString &name) { return name == "newspage_1"; };
    // A module id maps to newspage_<id> only when that template exists. Unknown, empty or
    // path-like ids fall back to newspage_0, and the rich-text flag gives newspage.
    EXPECT_EQ(templateName("1", false, packaged), "newspage_1");
    EXPECT_EQ(templateName("7", false, packaged), "newspage_0");
    EXPECT_EQ(templateName("", false, packaged), "newspage_0");
    EXPECT_EQ(templateName("../x", false, [](const QString &) { return true; }), "newspage_0");
    EXPECT_EQ(templateName("1", true, packaged), "newspage");
}

TEST(ContentPageBuilder, FetchAddresses)
{
    MediaModel item;
    item.host = "http://h/";
    item.dir = "d/";
    item.filepath = "p/";
    item.filename = "f.jpg";
    // The width 290 doubles to 580 and the height 100 to 200; they are inserted as <w>x<h>/
    // between dir and filepath, and either side may be empty. With both sizes empty there is no
    // segment.
    EXPECT_EQ(fetchAddress(item, "290"), "http://h/d/580x/p/f.jpg");
    EXPECT_EQ(fetchAddress(item, "290", "100"), "http://h/d/580x200/p/f.jpg");
    EXPECT_EQ(fetchAddress(item, "", "100"), "http://h/d/x200/p/f.jpg");
    EXPECT_EQ(fetchAddress(item, ""), "http://h/d/p/f.jpg");
    // An outside link gets no size segment, whatever width is asked for.
    item.isOutLink = "1";
    EXPECT_EQ(fetchAddress(item, "290"), "http://h/d/p/f.jpg");
    item.isOutLink.clear();
    item.dir.clear();
    // With dir empty, the address is only the host.
    EXPECT_EQ(fetchAddress(item, "290"), "http://h/");
}

TEST(ContentPageBuilder, CachedOutsidePictureIsWrittenBeforeLoadingAndScriptsAreLiterals)
{
    ContextModel model;
    QJsonObject outside = parts("out.jpg");
    outside.insert("is_outlink", 1);
    // The picture is marked as an outside link, so the cache is asked for its plain address with
    // no size segment. The lookup below answers only for that address.
    model.modelWithDict(QJsonObject { { "pageContent", marker("pic_0") }, { "contentImages", QJsonArray { outside } } });
    const Page page = build("{$page_content$}", model, Settings { 320, 0, 0, "" },
                            [](const QString &url) -> std::optional<QString> {
                                if (url == "http://img.example/pics/2026/out.jpg")
                                    return QString("/home/x/Library/Caches/ImageCache/abc123");
                                return std::nullopt;
                            });
    ASSERT_TRUE(page.html.has_value());
    EXPECT_TRUE(page.html->contains("src=\"bvpkg://package/ImageCache/abc123\"")) << page.html->toStdString();

    EXPECT_EQ(setImageScript("bvpkg://package/ImageCache/abc", "http://h/a.jpg"),
              "setImage('bvpkg://package/ImageCache/abc','http://h/a.jpg');");
    // The quote, the backslash and the < of </script> are escaped, so the URL stays inside one
    // single-quoted JavaScript string.
    EXPECT_EQ(setImageScript("x", "http://h/a'b\\c</script>"), "setImage('x','http://h/a\\'b\\\\c\\x3c/script>');");
}
