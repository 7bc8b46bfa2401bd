#include "shell/ScreenRegistry.h"

#include "platform/View.h"
#include "platform/ViewController.h"

ScreenRegistry &ScreenRegistry::shared()
{
    static ScreenRegistry registry;
    return registry;
}

void ScreenRegistry::registerScreen(const QString &className, Factory factory)
{
    if (factory)
        m_factories[className] = std::move(factory);
}

bool ScreenRegistry::contains(const QString &className) const
{
    return m_factories.count(className) != 0;
}

QStringList ScreenRegistry::classNames() const
{
    QStringList names;
    for (const auto &entry : m_factories)
        names << entry.first;
    return names;
}

ui::ViewController *ScreenRegistry::create(const QString &className) const
{
    const auto found = m_factories.find(className);
    return found == m_factories.end() ? nullptr : found->second();
}

void ScreenRegistry::resetForTesting()
{
    m_factories.clear();
}
