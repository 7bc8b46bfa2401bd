#pragma once

#include "support/PackageFiles.h"
#include "support/TestSupport.h"
#include "support/screen/ScreenTest.h"

#include "SampleServer.h"
#include "ServerState.h"

#include "core/store/DataManage.h"
#include "lists/Component_Founction.h"
#include "widgets/KWCoveredTableView.h"
#include "widgets/KWRefreshTableHeaderView.h"
#include "lists/ListCellRegistry.h"
#include "lists/ListUI1.h"
#include "lists/ListUI1Address.h"
#include "lists/ListsRegistration.h"
#include "shell/DetailCommonViewController.h"
#include "shell/KWNavigationController.h"
#include "shell/ScreenRegistry.h"

#include "platform/controls/Button.h"
#include "platform/device/Reachability.h"
#include "platform/runtime/Scheduler.h"
#include "platform/device/Device.h"
#include "platform/overlays/HUD.h"
#include "platform/controls/Label.h"
#include "platform/input/TestInput.h"
#include "platform/navigation/ViewController.h"
#include "platform/navigation/Window.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimeZone>

#include <memory>

namespace listscreen {

inline const QString kGuid = QStringLiteral("bv-sample-guid-0001");

// A detail screen the router makes for a tapped item; it keeps the ids it was given.
class RecordedDetail : public DetailCommonViewController {
public:
    explicit RecordedDetail(const QString &name) : m_name(name) {}
    QString name() const { return m_name; }

private:
    QString m_name;
};

// The list screen of one module in a 375 x 667 window on a root navigation controller, against
// the in-process sample server; the clock stands at 2026-03-10 14:05:30 UTC.
class ListScreenTest : public screentest::ScreenTest {
protected:
    void registerScreens() override
    {
        screentest::addReset(QStringLiteral("list cells and pictures"), [] {
            ListCellRegistry::shared().resetForTesting();
            Component_Founction::setImageFetcher({});
        });
        registerListsScreens();
        registerListCells();
        for (const QString &name : { QStringLiteral("NEWSUI1"), QStringLiteral("NEWSUI2"), QStringLiteral("NEWSUI3"),
                                     QStringLiteral("DetailsVodViewController"), QStringLiteral("DetailsImageViewController"),
                                     QStringLiteral("DetailVoteViewController") })
            ScreenRegistry::shared().registerScreen(name, [name] { return new RecordedDetail(name); });
        // Pictures are not what these tests look at.
        Component_Founction::setImageFetcher([](const QString &, Component_Founction::ImageHandler) {});
    }

    // Loads the module's list screen in the window.
    ListUI1 *open(const QString &moduleId)
    {
        m_screen = new ListUI1;
        m_screen->setIdString(moduleId);
        m_screen->onPageShown = [this](KWCoveredTableView *, ListUI1::PageSource source) { m_shown.append(source); };
        return show(m_screen);
    }

    static QString pagePath(const QString &moduleId) { return QStringLiteral("/%1/%2/listcontents").arg(kGuid, moduleId); }

    qsizetype requestCount(const QString &path) const { return m_server->requests(path).size(); }

    QStringList targets(const QString &path) const
    {
        QStringList list;
        for (const server::ServerRequest &request : m_server->requests(path))
            list << request.target;
        return list;
    }

    // Waits until the table has `rows` main list rows and its loads have ended.
    bool waitForRows(KWCoveredTableView *table, int rows)
    {
        return waitFor([&] {
            return table && m_screen->numberOfRows(*table, m_screen->componentArray().size()) == rows
                && !table->topReloading() && !table->bottomReloading();
        });
    }

    int mainRows(KWCoveredTableView *table) const
    {
        return table ? m_screen->numberOfRows(*table, m_screen->componentArray().size()) : -1;
    }

    // The cache address of a first page (nullopt column: the single list).
    QString firstPageUrl(const QString &moduleId, const std::optional<QString> &column = std::nullopt) const
    {
        return ListUI1Address::page(moduleId, column, std::nullopt).url;
    }

    static QJsonObject items(int count, int firstId, const QString &titlePrefix)
    {
        QJsonArray list;
        for (int i = 0; i < count; ++i) {
            list.append(QJsonObject { { "id", firstId + i },
                                      { "contentType", "news" },
                                      { "title", QStringLiteral("%1 %2").arg(titlePrefix).arg(i) },
                                      { "styleType", 1 } });
        }
        return QJsonObject { { "listData", list } };
    }

    void cache(const QString &url, const QJsonValue &data, double storedAt)
    {
        platform::Scheduler::instance().setNow(storedAt);
        DataManage::shareDataManage().insertData(DataManage::kReplyCacheTable, url, data);
        platform::Scheduler::instance().setNow(kStart);
    }

    // Pulls the table to `y` and lets go.
    static void pull(KWCoveredTableView *table, double y)
    {
        table->dragTo(QPointF(0, y));
        table->releaseDrag();
    }

    // Pulls up just past the load-more threshold.
    static void pullUp(KWCoveredTableView *table)
    {
        // Rows are measured as they come into view: scroll down as a reader would until the
        // content height holds.
        table->layoutIfNeeded();
        for (double height = -1; height != table->contentSize().height();) {
            height = table->contentSize().height();
            table->setContentOffset(QPointF(0, std::max(0.0, height - table->frame().height())));
            table->layoutIfNeeded();
        }
        const double y = table->contentSize().height() - table->frame().height() + KWRefreshTableHeaderView::Threshold + 1;
        pull(table, std::max(y, 1.0));
    }

    QString noticeTitle() const
    {
        ui::HUD *hud = m_screen->notice().hud();
        return hud && hud->isShowing() ? hud->labelText() : QString();
    }
    QString noticeDetail() const
    {
        ui::HUD *hud = m_screen->notice().hud();
        return hud && hud->isShowing() ? hud->detailsLabelText() : QString();
    }

    // The text of a base-screen tip when it stands on `host`, else "".
    static QString tipText(ui::View *tip, ui::View *host)
    {
        if (!tip || tip->superview() != host)
            return QString();
        for (ui::View *child : tip->subviews()) {
            if (auto *label = qobject_cast<ui::Label *>(child))
                return label->text();
        }
        return QString();
    }
    static ui::Button *tipButton(ui::View *tip)
    {
        for (ui::View *child : tip->subviews()) {
            if (auto *button = qobject_cast<ui::Button *>(child))
                return button;
        }
        return nullptr;
    }

    // The item ids of a fixture list, from `from`, at most `count`.
    static QStringList fixtureIds(const QString &file, int from, int count)
    {
        QFile in(QStringLiteral(BV_SOURCE_DIR "/server/data/lists/") + file);
        if (!in.open(QIODevice::ReadOnly))
            return {};
        const QJsonArray list = QJsonDocument::fromJson(in.readAll()).object().value("listData").toArray();
        QStringList ids;
        for (int i = from; i < list.size() && i < from + count; ++i)
            ids << QString::number(list.at(i).toObject().value("id").toInteger());
        return ids;
    }

    static QStringList ids(const ColumnModel *column)
    {
        QStringList list;
        if (column) {
            for (const NewsListModelPtr &item : column->mdlNews)
                list << item->idStr;
        }
        return list;
    }

    ListUI1 *m_screen { nullptr };
    QList<ListUI1::PageSource> m_shown;
};

} // namespace listscreen
