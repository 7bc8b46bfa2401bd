// Row heights of the comment list: 1,000 sample comments measured by the comment row's layout
// against a bare QTextLayout laying out the same texts in the same font at the same width, in
// the same run (its goal is in goals.tsv).
#include "content/CellForCommentOn.h"
#include "content/CommentPerson.h"

#include "platform/device/Device.h"
#include "platform/runtime/Scheduler.h"
#include "platform/text/Font.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QTextLayout>
#include <QtWidgets/QApplication>

#include "BenchFigures.h"
#include "BenchSetUp.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Both measurements use this width, and main gives the device screen the same width, so the
// comment row's layout and the bare QTextLayout work at one width.
constexpr double kScreenWidth = 375;
constexpr int kComments = 1000;

// The sample server's comment texts, each made unique so no measurement is a repeat.
const QList<CommentPerson> &comments()
{
    // Built once on the first call and shared by both benchmarks and printRatio, so every round
    // measures the same 1,000 comments.
    static const QList<CommentPerson> list = [] {
        QFile file(QStringLiteral(BV_SERVER_DATA_DIR "/comments/101001.json"));
        QList<QJsonObject> records;
        // If the file cannot be opened or holds no "comments" array, records stays empty and the
        // fallback below supplies one record.
        if (file.open(QIODevice::ReadOnly)) {
            for (const QJsonValue &value : QJsonDocument::fromJson(file.readAll()).object().value("comments").toArray())
                records << value.toObject();
        }
        // At least one record is needed, or i % records.size() below would divide by zero.
        if (records.isEmpty())
            records << QJsonObject { { "content", QStringLiteral("冬天去东北看雪，今年一定要安排上！") } };
        QList<CommentPerson> made;
        for (int i = 0; i < kComments; ++i) {
            // Records are reused in turn: with 20 records, comment 25 takes record 5.
            QJsonObject record = records.at(i % records.size());
            QString text = record.value("content").toString();
            // Appends the first 12 characters i % 4 times to vary lengths; i = 7 appends them
            // three times. A text shorter than 12 characters is doubled each time instead.
            for (int repeat = 0; repeat < i % 4; ++repeat)
                text += text.left(12);
            // The " #i" suffix makes every text unique, even when two comments come from the same
            // record with the same repeat count.
            record.insert("content", QStringLiteral("%1 #%2").arg(text).arg(i));
            CommentPerson comment;
            // bareHeights reads comment.content afterwards, so both measurements see whatever text
            // this load leaves there.
            comment.loadModelWithDic(record);
            made << comment;
        }
        return made;
    }();
    return list;
}

double rowHeights()
{
    double total = 0;
    // The heights are summed into a value that is returned, which keeps DoNotOptimize tied to
    // every layout.
    for (const CommentPerson &comment : comments())
        total += CellForCommentOn::heightWithModel(&comment, kScreenWidth);
    return total;
}

double bareHeights()
{
    // Font size 16, the 80 inset and the 58 added per row are fixed here rather than read from
    // CellForCommentOn, so the two sides lay out the same text only while these numbers match the
    // row.
    const QFont font = ui::Font::systemFont(16);
    const double width = kScreenWidth - 80;
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    double total = 0;
    for (const CommentPerson &comment : comments()) {
        QTextLayout layout(comment.content, font);
        layout.setTextOption(option);
        layout.beginLayout();
        double height = 0;
        // createLine is called until it returns an invalid line; each line is given the width and
        // its height added. Lines get no positions, since only their heights are used.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            height += line.height();
        }
        layout.endLayout();
        total += height + 58;
    }
    return total;
}

void BM_CommentRowHeights(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(rowHeights());
    // Counting kComments items per iteration makes the reported rate a per-comment figure.
    state.SetItemsProcessed(state.iterations() * kComments);
}
BENCHMARK(BM_CommentRowHeights)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BareTextLayoutHeights(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareHeights());
    state.SetItemsProcessed(state.iterations() * kComments);
}
BENCHMARK(BM_BareTextLayoutHeights)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The best of a few rounds of each, side by side.
void printRatio()
{
    // A ratio above 1 means the row is slower: rows 3.00 ms against bare 1.50 ms prints 2.00x. The
    // bare > 0 check below avoids a division by zero.
    const double rows = benchsetup::bestOf(5, rowHeights);
    const double bare = benchsetup::bestOf(5, bareHeights);
    benchfigures::report("comment_heights.rows", rows, bare);
    std::printf("comment rows %.2f ms, bare QTextLayout %.2f ms for %d comments: %.2fx\n", rows,
                bare, kComments, bare > 0 ? rows / bare : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    benchsetup::ScreenApplication app(argc, argv);
    // Set before any measurement, so code that reads the device screen sees the same 375 width as
    // kScreenWidth.
    platform::Device::current().setScreenSize(QSizeF(kScreenWidth, 667));
    benchfigures::Collector times;
    // The registered benchmarks run first; printRatio then times its own rounds outside them.
    benchfigures::run(argc, argv, times);
    printRatio();
    return 0;
}
