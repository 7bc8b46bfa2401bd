// Cost of the configuration lookups that screens make while they set up: each one looks at
// main_ui.json or system.json again. Compares parsing on every lookup with reusing the parsed
// document while the file is unchanged.

#include "core/config/ConfigurationFiles.h"
#include "core/config/Json_Decoder.h"

#include "platform/storage/Paths.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include "BenchFigures.h"

#include <benchmark/benchmark.h>

namespace {

// Each colour is an object with a hex colour, an alpha and an empty drawable.
QJsonObject colour(const char *hex, double alpha)
{
    return QJsonObject { { "color", hex }, { "alpha", alpha }, { "drawable", "" } };
}

// A main_ui.json of the sample package's size: a full menu and eight modules.
QByteArray mainUI()
{
    QJsonObject menu { { "tabType", 2 }, { "tabHeight", 49 }, { "textNorBg", colour("8a8a8a", 1) },
                       { "textPreBg", colour("d0021b", 1) }, { "bg", colour("fafafa", 1) },
                       { "mainColor", colour("d0021b", 1) }, { "uiBg", colour("f5f5f5", 1) } };
    QJsonObject navBar { { "isBlur", false }, { "bg", colour("d0021b", 1) },
                         { "titleContent", QJsonObject { { "text", "柏谷新闻" }, { "drawable", "" } } },
                         { "navLeftComponent", 1 }, { "navRightComponent", 1 } };
    menu.insert("navBar", navBar);
    for (const char *key : { "tabedBg", "dividerBg" })
        menu.insert(key, colour("dcdcdc", 1));
    // Thirty filler keys, declared0 to declared29, make the menu object larger so a parse costs as
    // much as a full menu would.
    for (int i = 0; i < 30; ++i)
        menu.insert(QStringLiteral("declared%1").arg(i), i);
    QJsonArray modules;
    // Module ids run from 1 to 8, with cId from 101 to 108; the lookups below ask for ids "8" and
    // "3", both inside this range.
    for (int id = 1; id <= 8; ++id) {
        QJsonObject module { { "id", id }, { "cId", 100 + id }, { "name", "新闻" }, { "eName", "News" },
                             { "uiType", "listUI" }, { "ui", "ListUI1" }, { "newsUI", "newsui1" },
                             { "navBar", navBar }, { "uiBg", colour("f5f5f5", 1) },
                             { "mainColor", colour("d0021b", 1) }, { "uiPaddingBottom", 50 } };
        for (const char *key : { "textNorBg", "textPreBg", "layoutNorBg", "layoutPreBg" })
            module.insert(key, colour("ffffff", 1));
        modules.append(module);
    }
    return QJsonDocument(QJsonObject { { "menu", menu }, { "moduleList", modules } }).toJson();
}

// Writes both configuration files into a temporary directory and points the package directory at
// it; the directory lives as long as the Package.
struct Package {
    Package()
    {
        // ConfigureFiles must exist before the files are opened for writing.
        QDir(dir.path()).mkpath("ConfigureFiles");
        QFile file(dir.path() + "/ConfigureFiles/main_ui.json");
        file.open(QIODevice::WriteOnly);
        file.write(mainUI());
        file.close();
        QFile system(dir.path() + "/ConfigureFiles/system.json");
        system.open(QIODevice::WriteOnly);
        system.write(R"({"appInfo": {"id": 1001, "guid": "g"}, "api": {"clientApi": "http://127.0.0.1:8765"}})");
        system.close();
        // The package directory is set only after both files are written, so the first lookup
        // finds them.
        platform::Paths::setPackageDir(dir.path());
    }
    QTemporaryDir dir;
};

Package &package()
{
    // A function-local static: made by whichever benchmark runs first and shared by all of them.
    static Package s_package;
    return s_package;
}

void ModuleLookup(benchmark::State &state)
{
    package();
    // Every benchmark sets the cache itself, because the previous benchmark may have left the
    // other setting; range(0) is 0 or 1 from the Arg calls below.
    ConfigurationFiles::setCacheEnabled(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(Json_Decoder::get_moduleWithId(QStringLiteral("8")));
}
// Arg(0) and Arg(1) with ArgName give runs named ModuleLookup/cached:0 and ModuleLookup/cached:1;
// the ScreenSetUp names made the same way are what main reports.
BENCHMARK(ModuleLookup)->Arg(0)->Arg(1)->ArgName("cached");

void MenuLookup(benchmark::State &state)
{
    package();
    ConfigurationFiles::setCacheEnabled(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(Json_Decoder::get_mainuiConfigure());
}
BENCHMARK(MenuLookup)->Arg(0)->Arg(1)->ArgName("cached");

void SystemValueLookup(benchmark::State &state)
{
    package();
    ConfigurationFiles::setCacheEnabled(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(Json_Decoder::get_systemAppId());
}
BENCHMARK(SystemValueLookup)->Arg(0)->Arg(1)->ArgName("cached");

// A screen's set-up: title, colours, buttons and background read one after another.
void ScreenSetUp(benchmark::State &state)
{
    package();
    ConfigurationFiles::setCacheEnabled(state.range(0) != 0);
    for (auto _ : state) {
        // Each round makes seven lookups: five module reads, the menu and the navigation blur
        // flag.
        for (int i = 0; i < 5; ++i)
            benchmark::DoNotOptimize(Json_Decoder::get_moduleWithId(QStringLiteral("3")));
        benchmark::DoNotOptimize(Json_Decoder::get_mainuiConfigure());
        benchmark::DoNotOptimize(Json_Decoder::isSystemNavIsBlur());
    }
}
BENCHMARK(ScreenSetUp)->Arg(0)->Arg(1)->ArgName("cached");

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchfigures::Collector times;
    benchfigures::run(argc, argv, times);
    // The cached run goes first as the measured figure and the uncached one second as the baseline
    // it is compared with.
    benchfigures::reportPair(times, "config_lookup.screen_setup", "ScreenSetUp/cached:1", "ScreenSetUp/cached:0");
    return 0;
}
