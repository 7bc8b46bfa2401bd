#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

class QLocalServer;
class QLocalSocket;

namespace ui {
class Window;
}

// A local socket through which a test on a real display reads what the program means to show,
// to compare it with the pixels the window system holds. It only reads: one command per line,
// one answer line each ("ok[ <value>]" or "error <reason>").
//   screenshot <file>   the scene as the window draws it, at the window's pixel ratio, as PNG
//   tree <file>         the view tree (ui::Window::dumpTree) as JSON
//   window              the native window id of the window, in decimal
class ControlSocket : public QObject {
public:
    ControlSocket(ui::Window &window, QObject *parent = nullptr);
    ~ControlSocket() override;

    // Listens at `path` (an old socket file there is replaced); false with the reason logged.
    bool listen(const QString &path);

private:
    void accept();
    void readCommands(QLocalSocket *client);
    QString answer(const QString &command);

    QPointer<ui::Window> m_window;
    QLocalServer *m_server { nullptr };
};
