// Renders the platform view layer's demo to PNG files without a display:
//   build/tools/ui-demo OUTPUT_DIR
// gallery.png (controls with Chinese text), table.png (a pushed 200-row table),
// alert.png (an alert over it) and hud.png (a HUD).
#include "platform/controls/ActivityIndicator.h"
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/controls/ProgressView.h"
#include "platform/controls/Slider.h"
#include "platform/controls/Switch.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/ViewController.h"
#include "platform/navigation/Window.h"
#include "platform/overlays/AlertView.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Scheduler.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"
#include "platform/text/Font.h"
#include "platform/text/TextField.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>

#include <cstdio>

namespace {

// Builds one screen of controls in viewDidLoad, each placed at a fixed point frame and then added
// to the root view with addSubview.
class GalleryScreen : public ui::ViewController {
public:
    void viewDidLoad() override
    {
        setTitle(QStringLiteral("控件一览"));
        ui::View *root = view();
        root->setBackgroundColor(QColor(0xf4, 0xf4, 0xf4));
        // Frames are absolute: x 16 with width 343 ends at x 359, and the controls below reuse
        // this column.
        auto *title = new ui::Label(QRectF(16, 80, 343, 30));
        title->setFont(ui::Font::systemFont(20, QFont::Bold));
        title->setText(QStringLiteral("柏谷新闻 · 平台控件"));
        root->addSubview(title);
        auto *body = new ui::Label(QRectF(16, 116, 343, 60));
        body->setNumberOfLines(0);
        body->setFont(ui::Font::systemFont(14));
        body->setTextColor(QColor(0x66, 0x66, 0x66));
        body->setText(QStringLiteral("标签、按钮、开关、滑块、进度条、输入框与活动指示器，全部以点为单位排布。"));
        root->addSubview(body);
        auto *button = new ui::Button(QRectF(16, 190, 160, 40));
        button->setTitle(QStringLiteral("确定"));
        button->setTitleColor(Qt::white);
        button->setBackgroundColor(QColor(0xd0, 0x02, 0x1b));
        root->addSubview(button);
        // At y 194 with height 31, the switch's centre (209.5) lines up with the button's centre
        // (190 + 40 / 2 = 210).
        auto *toggle = new ui::Switch(QRectF(200, 194, 51, 31));
        toggle->setOn(true);
        root->addSubview(toggle);
        auto *slider = new ui::Slider(QRectF(16, 250, 343, 30));
        slider->setValue(0.6);
        root->addSubview(slider);
        auto *progress = new ui::ProgressView(QRectF(16, 300, 343, 4));
        progress->setProgress(0.35f);
        root->addSubview(progress);
        auto *field = new ui::TextField(QRectF(16, 324, 343, 40));
        field->setPlaceholder(QStringLiteral("请输入关键字"));
        field->setBackgroundColor(Qt::white);
        root->addSubview(field);
        // The indicator is built from a style rather than a frame, so its frame is set separately
        // before it is added.
        auto *spinner = new ui::ActivityIndicator(ui::ActivityIndicator::Style::Gray);
        spinner->setFrame(QRectF(16, 384, 20, 20));
        spinner->startAnimating();
        root->addSubview(spinner);
    }
};

// Acts as its own table data source and delegate, so the table's row and cell callbacks come back
// to this controller.
class TableScreen : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    void viewDidLoad() override
    {
        setTitle(QStringLiteral("两百行"));
        // The table takes the view's bounds as they are when the view loads.
        auto *table = new ui::TableView(view()->bounds());
        table->setDataSource(this);
        table->setDelegate(this);
        view()->addSubview(table);
    }
    // Reports 200 rows and ignores the section argument.
    int numberOfRows(ui::TableView &, int) override { return 200; }
    ui::TableViewCell *cellForRow(ui::TableView &table, const ui::IndexPath &path) override
    {
        // Reuses a cell queued under "row" when one exists; only when dequeue gives null is a new
        // Subtitle cell made, under the same identifier so later dequeues can return it.
        auto *cell = table.dequeueReusableCell(QStringLiteral("row"));
        if (!cell)
            cell = new ui::TableViewCell(ui::TableViewCellStyle::Subtitle, QStringLiteral("row"));
        // Rows are zero-based, so row 0 shows as number 1 and row 199 as number 200.
        cell->textLabel()->setText(QStringLiteral("第 %1 条新闻标题").arg(path.row + 1));
        cell->detailTextLabel()->setText(QStringLiteral("来源：柏谷日报"));
        return cell;
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Keeps a platform chosen by the caller and falls back to offscreen only when none is set, so
    // the demo runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("out/ui-demo");
    QDir().mkpath(out);
    auto &scheduler = platform::Scheduler::instance();
    // With a virtual clock, time moves only through the advance(1) calls below, which let each
    // push or overlay progress before layout and capture.
    scheduler.useVirtualClock();

    ui::Window window;
    auto *navigation = new ui::NavigationController(new GalleryScreen);
    ui::setRootViewController(&window, navigation);
    scheduler.advance(1);
    window.layoutIfNeeded();
    bool ok = window.saveScreenshot(out + QStringLiteral("/gallery.png"));

    navigation->pushViewController(new TableScreen, true);
    scheduler.advance(1);
    window.layoutIfNeeded();
    // The save comes before && ok, so it still runs after an earlier capture failed, while ok
    // keeps any failure.
    ok = window.saveScreenshot(out + QStringLiteral("/table.png")) && ok;

    auto *alert = new ui::AlertView(QStringLiteral("提示"), QStringLiteral("确定要清除缓存吗？"),
                                    QStringLiteral("取消"), { QStringLiteral("确定") });
    alert->show();
    scheduler.advance(1);
    window.layoutIfNeeded();
    ok = window.saveScreenshot(out + QStringLiteral("/alert.png")) && ok;
    // Taps button 0 of the alert, then advances the clock so the dismissal can progress before the
    // HUD is added.
    ui::AlertView::tapButton(0);
    scheduler.advance(1);

    // After the push, the top controller is the TableScreen, so the HUD covers the table.
    ui::HUD *hud = ui::HUD::showHUDAddedTo(navigation->topViewController()->view(), true);
    hud->setLabelText(QStringLiteral("正在加载"));
    hud->setDetailsLabelText(QStringLiteral("请稍候"));
    scheduler.advance(1);
    window.layoutIfNeeded();
    ok = window.saveScreenshot(out + QStringLiteral("/hud.png")) && ok;

    std::printf("ui-demo: screenshots in %s\n", qPrintable(QDir(out).absolutePath()));
    // Exits with 1 if any of the four screenshots failed to save.
    return ok ? 0 : 1;
}
