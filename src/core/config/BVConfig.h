#pragma once

#include "core/config/BVAppConfig.h"
#include "core/config/BVColor.h"
#include "core/config/BVMainUIConfig.h"

#include <QtGui/QColor>

#include <memory>
#include <optional>

// The typed configuration, mapped once from system.json and main_ui.json on first use and
// kept, unchanged, for the life of the process.
class BVConfig {
public:
    static BVConfig &shareInstance();
    // Drops the instance so that the next shareInstance() maps the files again.
    static void resetForTesting();

    // Absent when main_ui.json (or its "menu") could not be mapped.
    std::shared_ptr<BVMenu> menu() const { return m_menu; }
    // Absent when system.json could not be mapped.
    std::shared_ptr<BVAppConfig> appConfig() const { return m_appConfig; }
    QList<std::shared_ptr<BVModule>> moduleList() const { return m_moduleList; }

    // menu.navBar.bg when it exists, else menu.mainColor.
    std::shared_ptr<BVColor> getThemeColor() const;
    // menu.navBar.bg made with getUIColor when its drawable is non-empty after trimming,
    // otherwise menu.mainColor made with getUIColor; none when there is no such colour object.
    std::optional<QColor> getThemeUIColor() const;

    // The problem with system.json or main_ui.json found when the files were mapped (missing,
    // not valid JSON, not an object), naming the file; "" when both are sound. The program
    // shows an error screen instead of starting when this is not empty.
    QString configurationError() const { return m_configurationError; }

private:
    BVConfig();

    std::shared_ptr<BVMenu> m_menu;
    std::shared_ptr<BVAppConfig> m_appConfig;
    QList<std::shared_ptr<BVModule>> m_moduleList;
    QString m_configurationError;
};
