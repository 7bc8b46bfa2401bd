#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <map>

namespace ui {
class ViewController;
}

// The closed list of screens that can be created by class name. Each library registers its
// screens from its own registration function, which the program calls at start-up; a name
// without a factory creates nothing and the caller decides what to do instead.
class ScreenRegistry {
public:
    using Factory = std::function<ui::ViewController *()>;

    static ScreenRegistry &shared();

    // A second registration of one name replaces the first (a test's fake, for example).
    void registerScreen(const QString &className, Factory factory);
    bool contains(const QString &className) const;
    QStringList classNames() const;
    // A new screen (owned by the caller), or nullptr when the name has no factory.
    ui::ViewController *create(const QString &className) const;

    void resetForTesting();

private:
    ScreenRegistry() = default;

    std::map<QString, Factory> m_factories;
};
