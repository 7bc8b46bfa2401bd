/*
 * Builds the process-wide configuration once, on the first shareInstance call, from the system and
 * main_ui files. The system file becomes a BVAppConfig whose key and secret values are registered
 * with the log. Of main_ui only the menu and module list are kept, and each file's problem text is
 * joined into one error string.
 */
#include "core/config/BVConfig.h"

#include "core/config/ConfigurationFiles.h"

#include "platform/runtime/Log.h"

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

namespace {

// Guards creating and dropping s_instance; the constructor runs while it is held, so concurrent
// first callers wait until both files are mapped.
QMutex s_instanceMutex;
std::unique_ptr<BVConfig> s_instance;

// Key and secret values are kept out of every console line, whoever prints them.
void registerSecrets(const BVAppConfig &config)
{
    QStringList secrets;
    if (const auto share = config.shareKey()) {
        secrets << share->wxAppSecret() << share->qAppKey() << share->tencentWeiboAppKey()
                << share->tencentWeiboAppSecret() << share->sinaWeiboAppKey()
                << share->sinaWeiboAppSecret();
    }
    if (const auto push = config.push())
        secrets << push->avAppKey();
    if (const auto info = config.appInfo())
        secrets << info->rcAppKey();
    // An empty value has size 0 and is skipped by this check as well.
    for (const QString &secret : std::as_const(secrets)) {
        // Very short values would blank out ordinary text.
        if (secret.size() >= 6)
            platform::Log::addSecretValue(secret);
    }
}

} // namespace

BVConfig &BVConfig::shareInstance()
{
    QMutexLocker lock(&s_instanceMutex);
    if (!s_instance)
        s_instance.reset(new BVConfig());
    return *s_instance;
}

void BVConfig::resetForTesting()
{
    QMutexLocker lock(&s_instanceMutex);
    // References returned by earlier shareInstance calls must not be used after this.
    s_instance.reset();
}

BVConfig::BVConfig()
{
    const QString systemName = QStringLiteral("system");
    const QString mainUIName = QStringLiteral("main_ui");

    const QJsonValue system = ConfigurationFiles::readObject(systemName);
    m_appConfig = BVJsonModel::fromJson<BVAppConfig>(system);
    if (m_appConfig)
        registerSecrets(*m_appConfig);

    const QJsonValue mainUI = ConfigurationFiles::readObject(mainUIName);
    // If main_ui is not an object, the menu stays null and the module list stays empty.
    if (const auto mainUIConfig = BVJsonModel::fromJson<BVMainUIConfig>(mainUI)) {
        m_menu = mainUIConfig->menu();
        m_moduleList = mainUIConfig->moduleList();
    }

    QStringList problems;
    for (const QString &name : { systemName, mainUIName }) {
        const QString problem = ConfigurationFiles::problem(name);
        if (!problem.isEmpty())
            problems << problem;
    }
    // A problem in main_ui alone gives one message; problems in both files give two lines, with
    // system first.
    m_configurationError = problems.join(u'\n');
}

std::shared_ptr<BVColor> BVConfig::getThemeColor() const
{
    if (!m_menu)
        return nullptr;
    if (m_menu->navBar() && m_menu->navBar()->bg())
        return m_menu->navBar()->bg();
    return m_menu->mainColor();
}

std::optional<QColor> BVConfig::getThemeUIColor() const
{
    if (!m_menu)
        return std::nullopt;
    const auto navBar = m_menu->navBar();
    // Unlike getThemeColor, this passes over a bg whose drawable is empty or only spaces, so the
    // colour then comes from menu.mainColor.
    if (navBar && navBar->bg() && !navBar->bg()->drawable().trimmed().isEmpty())
        return navBar->bg()->getUIColor();
    if (const auto mainColor = m_menu->mainColor())
        return mainColor->getUIColor();
    return std::nullopt;
}
