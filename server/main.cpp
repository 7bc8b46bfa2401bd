#include "SampleServer.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({ "data", "Fixture data folder.", "DIR", QStringLiteral(BV_SERVER_DATA_DIR) });
    parser.addOption({ "port", "Port on 127.0.0.1.", "N", "8765" });
    parser.process(app);

    server::SampleServer sampleServer(parser.value("data"));
    const int port = sampleServer.start(parser.value("port").toInt());
    if (!port) {
        std::fprintf(stderr, "brimvale-server: cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value("port")));
        return 1;
    }
    std::printf("brimvale-server listening on http://127.0.0.1:%d\n", port);
    std::fflush(stdout);
    return app.exec();
}
