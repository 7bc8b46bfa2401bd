// One list cell of each style (Chinese titles, extension rows, a corner badge) stacked in a
// window, written for review like the screen tour (BV_TOUR_DIR) as ListCellStyles.png; the cells
// must stack up and their layout settle at once, with nothing logged.
#include "lists/ListUI1BasedCell.h"
#include "lists/ListUI2BasedCell.h"
#include "lists/ListUI7BasedCell.h"
#include "lists/NewsListModel.h"

#include "platform/device/Device.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Log.h"
#include "platform/storage/Paths.h"

#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace ui;

namespace {

// Builds one cell style from a JSON text whose only variable part is the `arrangement` number put
// into "style". The rest is fixed: paddings, the two background colours, a two-line title, a
// picture, a divider, one extension row and one corner badge. QJsonDocument::fromJson gives a null
// document on a parse error, so a broken literal would come back as an empty object and not as an
// exception.
QJsonObject galleryStyle(int arrangement)
{
    return QJsonDocument::fromJson(QStringLiteral(R"({
        "style": %1,
        "itemMarginLeft": 0, "itemMarginRight": 0,
        "itemPaddingTop": 10, "itemPaddingBottom": 10, "itemPaddingLeft": 10, "itemPaddingRight": 10,
        "itemNorBg": {"color": "ffffff", "alpha": 1}, "itemPreBg": {"color": "eeeeee", "alpha": 1},
        "title": {"textSize": 16, "lineNum": 2, "textColor": {"color": "222222", "alpha": 1}},
        "indexPic": {"width": 100, "height": 70, "isVisiable": true, "whScale": 0.5},
        "divider": {"height": 1, "bg": {"color": "dddddd", "alpha": 1}},
        "extendLayout": {"showType": 2, "up": [
            {"marginTop": 4, "lineNum": 1,
             "left": [{"type": 1, "key": "author", "textSize": 11, "textColor": {"color": "888888"}},
                      {"type": 3, "key": "time", "dateFormat": "MM-dd HH:mm", "marginLeft": 8, "textSize": 11,
                       "textColor": {"color": "888888"}}],
             "right": [{"type": 2, "key": "price", "textSize": 13, "textColor": {"color": "e33b3b"}}]}]},
        "corners": {"showType": 2,
            "corner1": {"superscript_id": 1, "onFather": 2, "position": 2, "fatherScale": 0.12, "hwScale": 0.5,
                        "marginTop": 2, "marginRight": 2, "text": "独家", "textSize": 10,
                        "textColor": {"color": "ffffff"}, "icon": "bv_corner_red.png"}}
    })").arg(arrangement).toUtf8()).object();
}

// The extension values are keyed by the keys the style's extension row names (author, time,
// price), and "superscript_ids" is "1", the superscript_id of the style's only corner. Without
// that match the badge would have nothing to show. The time is a plain number that the style's
// "time" element formats with its dateFormat.
NewsListModel galleryItem(const QString &title)
{
    return NewsListModel::fromDic(QJsonObject {
        { "title", title },
        { "superscript_ids", "1" },
        { "extendValues", QJsonObject { { "author", "新华社" }, { "time", 1420070400000.0 }, { "price", "99,199,5" } } } });
}

TEST(ListCellStylesTour, OneCellOfEachStyle)
{
    // The device screen is set to 320 wide, the same width each cell is measured and framed at
    // below. resetForTesting at the end puts the device back.
    platform::Device::current().setScreenSize(QSizeF(320, 568));
    // The tour's own package is put back at the end.
    const QString package = platform::Paths::packageDir();
    // The package folder in use is swapped for the compiled-in one, so that files the style names
    // (the corner's icon, for one) are looked up there. The folder saved above is restored at the
    // end.
    platform::Paths::setPackageDir(QStringLiteral(BV_PACKAGE_DIR));
    QStringList logLines;
    // Every log line is collected, so the test can require that building and laying out the cells
    // logs nothing. The lambda captures logLines by reference, so the sink is cleared before the
    // test returns.
    platform::Log::setSink([&](const QString &line) { logLines.append(line); });
    // Factories rather than cells: each cell is created inside the loop, after the style and item
    // it is given. Each title also says which style the cell shows.
    const std::vector<std::pair<std::function<ListCellFrame *()>, QString>> cells {
        { [] { return new ListUI1BasedCell(); }, QStringLiteral("列表样式一：图片在左，标题与扩展行在右") },
        { [] { return new ListUI2BasedCell(); }, QStringLiteral("列表样式二：大图在上，标题在下") },
        { [] { return new ListUI7BasedCell1(); }, QStringLiteral("样式七之一：只有标题的新闻条目，标题可以折成两行显示") },
        { [] { return new ListUI7BasedCell3(); }, QStringLiteral("样式七之三：左侧小图") },
        { [] { return new ListUI7BasedCell5(); }, QStringLiteral("样式七之五：三张图片") },
        { [] { return new ListUI7BasedCell6(); }, QStringLiteral("样式七之六：一张大图") },
    };
    // The window is tall enough for all six cells stacked one under another at width 320.
    Window window(QSizeF(320, 1400));
    auto *root = new View(QRectF(0, 0, 320, 1400));
    root->setBackgroundColor(QColor(0xf0, 0xf0, 0xf0));
    window.setRootView(root);
    double y = 0;
    // One solid-colour picture fills every picture slot, so the layout does not wait on any
    // download.
    const Image sample = Image::fromColor(QColor(0x4a, 0x90, 0xd9), QSizeF(40, 30));
    for (const auto &[make, title] : cells) {
        ListCellFrame *cell = make();
        cell->configureListUI(galleryStyle(0));
        const NewsListModel item = galleryItem(title);
        cell->loadListUIData(&item);
        cell->fillImage(sample, false);
        // The three-picture style has three slots addressed by index; the plain fillImage call
        // above fills only one.
        if (auto *three = dynamic_cast<ListUIThreePictureCell *>(cell))
            for (int i = 0; i < 3; ++i)
                three->fillImage(sample, false, i);
        cell->setSelected(false, false);
        // The frame is one point taller than the height the cell reports for width 320. A reported
        // 89 makes a 90-point frame, and the next cell starts 90 points lower. A height of 20 or
        // less would mean the cell measured none of its content.
        const double height = cell->compressedHeight(320) + 1;
        EXPECT_GT(height, 20) << title.toStdString();
        cell->setFrame(QRectF(0, y, 320, height));
        root->addSubview(cell);
        y += height;
    }
    // The cells were framed without a layout; this pass lays all of them out together.
    window.layoutIfNeeded();
    // The cells settle at once: layouts that keep asking for more end in a handful of passes.
    EXPECT_LE(window.lastLayoutPassCount(), 3);
    // With nothing changed since, a second call must run no pass at all. Any pass here would be a
    // cell dirtying its own layout.
    window.layoutIfNeeded();
    EXPECT_EQ(window.lastLayoutPassCount(), 0);
    EXPECT_TRUE(logLines.isEmpty()) << logLines.join(QLatin1Char('\n')).toStdString();
    // Pictures are written only when the tour folder variable is set; otherwise the layout and log
    // checks stand on their own.
    const QString folder = qEnvironmentVariable("BV_TOUR_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(window.saveScreenshot(folder + QStringLiteral("/ListCellStyles.png")));
        EXPECT_TRUE(window.saveTreeDump(folder + QStringLiteral("/ListCellStyles.json")));
    }
    // Process-wide state is put back in reverse order of setting it. Only EXPECT checks come
    // before this point, so these lines run even when a check fails.
    platform::Log::setSink({});
    platform::Paths::setPackageDir(package);
    platform::Device::current().resetForTesting();
}

} // namespace
