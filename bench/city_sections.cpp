// The city picker's list: 2,000 city names sorted into sections by the pinyin initial of each
// name (the picker's own sort, with the place-name readings), against a bare ICU
// transliteration of the same names in the same run (its goal is in goals.tsv).

#include "weather/SearchViewController.h"

#include "core/text/Pinyin.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include "BareTransliterator.h"
#include "BenchFigures.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// 2,000 place names of two or three characters, with a few Latin, digit and sign names.
const QStringList &names()
{
    static const QStringList s_names = [] {
        const QString first = QStringLiteral("长重厦乐杭上北广深南苏宁温成武西天青沈哈昆济福合太石兰贵海呼银乌拉");
        const QString second = QStringLiteral("沙春门清州海京州圳京州波州都汉安津岛阳尔明南州肥原家州阳口和鲁萨");
        const QString third = QStringLiteral("市县镇区");
        QStringList made;
        for (int i = 0; made.size() < 2000; ++i) {
            QString name = first.at(i % first.size());
            name += second.at((i * 7) % second.size());
            if (i % 4 == 0)
                name += third.at((i / 4) % third.size());
            if (i % 97 == 0)
                name = QStringLiteral("Macau%1").arg(i);
            else if (i % 97 == 50)
                name = QStringLiteral("%1号").arg(i);
            made << name;
        }
        return made;
    }();
    return s_names;
}

void CityPickerSections(benchmark::State &state)
{
    const QStringList &all = names();
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchViewController::sortIntoSections(all));
    state.SetItemsProcessed(state.iterations() * all.size());
}
BENCHMARK(CityPickerSections)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BareIcuTransliteration(benchmark::State &state)
{
    transliterateEach(state, names());
}
BENCHMARK(BareIcuTransliteration)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Both made before timing: the first use is not what is measured.
    Pinyin::sectionLetter(QStringLiteral("长沙"));
    bareTransliterator();
    benchfigures::Collector times;
    benchfigures::run(argc, argv, times);
    benchfigures::reportPair(times, "city_sections.sort", "CityPickerSections", "BareIcuTransliteration");
    return 0;
}
