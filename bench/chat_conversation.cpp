// Opening a conversation of 500 stored messages (the chat screen made, its latest page read from
// the store, laid out and painted offscreen once) against a bare table of 500 one-line text rows
// made, laid out and painted the same way, in the same run. Prints the median and 90th
// percentile of each and their ratio, and hands the medians to scripts/bench.
#include "BenchFigures.h"
#include "BenchSetUp.h"

#include "chatui/RCConversationViewController.h"
#include "platform/im/ImServerSettings.h"
#include "platform/im/ImStore.h"
#include "platform/im/RCIMClient.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Paths.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"
#include "platform/views/View.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtNetwork/QTcpServer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using platform::im::ConversationType;

constexpr int kMessages = 500;
constexpr int kWarmUp = 5;
constexpr int kRuns = 60;
const QSizeF kScreen(375, 667);

// Sorts a copy and takes the element at floor(size × fraction), clamped to the last one, so an
// empty vector gives 0; with 60 runs, 0.5 picks index 30 (the upper of the two middle values) and
// 0.9 picks index 54.
double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, size_t(double(values.size()) * fraction))];
}

// The same text serves message i and bare row i, so both tables lay out matching strings apart
// from the status lines.
QString textOf(int index)
{
    return QStringLiteral("第 %1 条消息：周末一起去爬山吗？早上八点在文三路集合。").arg(index);
}

// 500 messages of member 1002 and 1001 in turn, two minutes apart, every fiftieth a status line.
void fillStore(const QString &path)
{
    platform::im::ImStore store(path);
    QList<platform::im::RCMessage> messages;
    // Spaced two minutes apart from this start, the last message (i = 499) is sent two minutes
    // before now.
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - qint64(kMessages) * 120000;
    for (int i = 0; i < kMessages; ++i) {
        platform::im::RCMessage message;
        message.conversationType = ConversationType::Private;
        message.targetId = QStringLiteral("1002");
        message.messageUId = QStringLiteral("bench-%1").arg(i);
        // Odd indexes are sent by 1001 and even ones received from 1002, so message 0 comes from
        // 1002.
        const bool mine = i % 2 == 1;
        message.senderUserId = mine ? QStringLiteral("1001") : QStringLiteral("1002");
        message.messageDirection = mine ? platform::im::MessageDirection::Send : platform::im::MessageDirection::Receive;
        message.sentTime = start + qint64(i) * 120000;
        message.receivedTime = message.sentTime;
        // Indexes 49, 99, …, 499 give ten status lines, the latest message among them.
        if (i % 50 == 49) {
            auto status = std::make_shared<platform::im::RCStatusMessage>();
            status->setRawJSONData(QStringLiteral("{\"message\":\"林乔邀请周禾,加入群聊\"}").toUtf8());
            message.content = status;
        } else {
            message.content = std::make_shared<platform::im::RCTextMessage>(textOf(i));
        }
        message.objectName = message.content->objectName();
        messages << message;
    }
    // All 500 messages go into the store in one call, before any client opens it.
    store.insertArrived(messages);
}

class BareRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    int numberOfRows(ui::TableView &, int) override { return kMessages; }
    ui::TableViewCell *cellForRow(ui::TableView &table, const ui::IndexPath &path) override
    {
        // Cells are reused under the identifier "Row"; a new one is made only when none is free.
        ui::TableViewCell *cell = table.dequeueReusableCell(QStringLiteral("Row"));
        if (!cell)
            cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, QStringLiteral("Row"));
        cell->textLabel()->setText(textOf(path.row));
        return cell;
    }
    // Every row has the same height, 44, so the bare table needs no per-row measuring.
    double heightForRow(ui::TableView &, const ui::IndexPath &) override { return 44; }
};

void paint(QGraphicsScene &scene, QImage &image)
{
    // Pending layouts run first so that the timed span includes deferred layout work; the white
    // fill clears the frame left by the other road.
    ui::View::runPendingLayouts();
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The scene rect is drawn over the whole image, which is twice its size, so the paint is at
    // 2x.
    scene.render(&painter, QRectF(QPointF(0, 0), image.size()), scene.sceneRect());
}

// Kept out of line so that a profile (callgrind) tells the two measured roads apart.
[[gnu::noinline]] double openConversation(QGraphicsScene &scene, QImage &image)
{
    QElapsedTimer timer;
    timer.start();
    // Timed: the screen and its view made, viewWillAppear and one paint; removing and deleting the
    // screen fall outside the span.
    auto *screen = new platform::im::RCConversationViewController(ConversationType::Private, QStringLiteral("1002"));
    ui::View *view = screen->view();
    view->setFrame(QRectF(QPointF(0, 0), kScreen));
    scene.addItem(view);
    // The screen is not pushed on any navigation controller here, so viewWillAppear is called
    // directly before painting.
    screen->viewWillAppear(false);
    paint(scene, image);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    scene.removeItem(view);
    delete screen;
    return ms;
}

[[gnu::noinline]] double openBareTable(QGraphicsScene &scene, QImage &image)
{
    QElapsedTimer timer;
    timer.start();
    // The rows object lives on the stack, so the delegate and data source are cleared before the
    // table is deleted and the table holds no pointer to it afterwards.
    BareRows rows;
    auto *table = new ui::TableView(QRectF(QPointF(0, 0), kScreen));
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    scene.addItem(table);
    table->reloadData();
    // Scrolling to the last row makes the bare table paint its final rows, not its first.
    table->scrollToRow(ui::IndexPath(0, kMessages - 1), ui::TableViewScrollPosition::Bottom, false);
    paint(scene, image);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    table->setDelegate(nullptr);
    table->setDataSource(nullptr);
    scene.removeItem(table);
    delete table;
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    benchsetup::ScreenApplication app(argc, argv);
    QTemporaryDir home;
    platform::Paths::setHome(home.path());
    // The documents directory must exist before fillStore creates the store file inside it.
    QDir().mkpath(platform::Paths::documents());
    fillStore(QDir(platform::Paths::documents()).filePath(QStringLiteral("IMStore1001.db")));

    // The client opens the member's store as it connects; the server is a closed port, so the
    // screen reads what is stored, as it does offline.
    QTcpServer probe;
    // Listening on port 0 takes a free port; closing it leaves nothing listening there, so the
    // client's connection is refused.
    probe.listen(QHostAddress::LocalHost, 0);
    const int closed = probe.serverPort();
    probe.close();
    platform::im::RCIMClient &client = platform::im::RCIMClient::sharedRCIMClient();
    client.setServerSettings(platform::im::ImServerSettings::fromObject(
        QJsonObject { { "host", "127.0.0.1" }, { "port", closed }, { "domain", "chat.brimvale.test" } }));
    // The token's member, 1001, matches the name of the filled store file; the three callbacks are
    // left empty.
    client.connectWithToken(QStringLiteral("1001:bench-secret"), {}, {}, {});
    // Both roads must handle the same count, so the benchmark stops unless the store returns
    // exactly kMessages.
    if (client.getLatestMessages(ConversationType::Private, QStringLiteral("1002"), kMessages).size() != kMessages) {
        std::fprintf(stderr, "the store does not hold %d messages\n", kMessages);
        return 1;
    }

    QGraphicsScene scene(QRectF(QPointF(0, 0), kScreen));
    // The image is twice the screen size (750 by 1334) and is reused by every paint.
    QImage image((kScreen * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> conversation;
    std::vector<double> bare;
    for (int i = 0; i < kWarmUp + kRuns; ++i) {
        const double a = openConversation(scene, image);
        const double b = openBareTable(scene, image);
        // Work scheduled by either road runs here, outside both timed spans.
        platform::Scheduler::instance().runPending();
        // The first kWarmUp pairs are timed but dropped; only the next kRuns pairs enter the
        // percentiles.
        if (i >= kWarmUp) {
            conversation.push_back(a);
            bare.push_back(b);
        }
    }
    const double conversationMedian = percentile(conversation, 0.5);
    const double bareMedian = percentile(bare, 0.5);
    std::printf("conversation of %d messages to first frame: median %.2f ms, p90 %.2f ms\n", kMessages, conversationMedian,
                percentile(conversation, 0.9));
    std::printf("bare table of %d text rows to first frame:  median %.2f ms, p90 %.2f ms\n", kMessages, bareMedian,
                percentile(bare, 0.9));
    // A zero bare median yields a ratio of 0 rather than a division by zero.
    std::printf("ratio (median): %.2f\n", bareMedian > 0 ? conversationMedian / bareMedian : 0.0);
    benchfigures::report("chat_conversation.open", conversationMedian, bareMedian);
    client.logout();
    return 0;
}
