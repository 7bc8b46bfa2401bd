#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>

namespace ui {
class ViewController;
}

// One row of a small menu table: its title, the object and action a tap runs, the screen it
// opens and any extra value. The target and the screen are not owned.
class cellInfo {
public:
    using Action = std::function<void()>;

    static std::shared_ptr<cellInfo> info(const QString &title, QObject *target, Action sel,
                                          ui::ViewController *viewController);
    static std::shared_ptr<cellInfo> info(const QString &title, QObject *target, Action sel,
                                          ui::ViewController *viewController, const QVariant &userInfo);

    QString title;
    QPointer<QObject> target;
    Action sel;
    QPointer<ui::ViewController> viewController;
    QVariant userInfo;
};
