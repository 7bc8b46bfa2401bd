#include "platform/Log.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel placeholder(QStringLiteral("Brimvale"));
    placeholder.resize(375, 667);
    placeholder.show();
    return app.exec();
}
