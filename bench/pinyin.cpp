// Sort keys for an address book of 2,000 names, against a bare ICU transliteration of the same
// names in the same run (its goal is in goals.tsv). The first use, which makes the
// transliterator and reads the override table, is timed apart and printed first.

#include "core/text/Pinyin.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QStringList>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include "BareTransliterator.h"
#include "BenchFigures.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// 2,000 names: a surname (some read as surnames, one compound) and one or two given characters,
// with a few Latin and mixed names among them.
const QStringList &names()
{
    static const QStringList s_names = [] {
        const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐单曾解仇查翟");
        const QString given = QStringLiteral("伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉兰长春禾乔");
        QStringList made;
        for (int i = 0; made.size() < 2000; ++i) {
            QString name = surnames.at(i % surnames.size());
            name += given.at((i * 7) % given.size());
            if (i % 3 == 0)
                name += given.at((i * 13 + 5) % given.size());
            if (i % 50 == 0)
                name = QStringLiteral("Lucy%1").arg(i);
            else if (i % 50 == 25)
                name = QStringLiteral("尉迟") + name.mid(1);
            made << name;
        }
        return made;
    }();
    return s_names;
}

void PinyinKeys(benchmark::State &state)
{
    const QStringList &all = names();
    for (auto _ : state) {
        for (const QString &name : all)
            benchmark::DoNotOptimize(Pinyin::key(name, Pinyin::Reading::PersonName));
    }
    state.SetItemsProcessed(state.iterations() * all.size());
}
BENCHMARK(PinyinKeys)->Unit(benchmark::kMillisecond);

void BareIcuTransliteration(benchmark::State &state)
{
    transliterateEach(state, names());
}
BENCHMARK(BareIcuTransliteration)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QElapsedTimer first;
    first.start();
    Pinyin::key(QStringLiteral("长沙"));
    std::printf("first use (transliterator and override table): %.1f ms\n", first.nsecsElapsed() / 1e6);
    first.restart();
    bareTransliterator();
    std::printf("first use of a bare ICU transliterator: %.1f ms\n", first.nsecsElapsed() / 1e6);
    benchfigures::Collector times;
    benchfigures::run(argc, argv, times);
    benchfigures::reportPair(times, "pinyin.keys", "PinyinKeys", "BareIcuTransliteration");
    return 0;
}
