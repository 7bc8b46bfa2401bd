#include "shell/EngineWarmUp.h"

#include "shell/FirstRowsTurn.h"
#include "shell/Navigator.h"
#include "shell/ScreenRegistry.h"

#include "core/config/Json_Decoder.h"

#include "platform/Guard.h"
#include "platform/WebView.h"

#include <algorithm>

namespace {

bool &enabledFlag()
{
    static bool enabled = false;
    return enabled;
}

} // namespace

EngineWarmUp::EngineWarmUp(FirstRowsTurn &turn, QObject *owner) : QObject(owner)
{
    if (!packageOpensArticles())
        return;
    turn.add(platform::guard(this, [this] {
        m_started = true;
        ui::WebView::prepareEnginePage();
    }));
}

void EngineWarmUp::setEnabled(bool enabled)
{
    enabledFlag() = enabled;
}

bool EngineWarmUp::isEnabled()
{
    return enabledFlag();
}

bool EngineWarmUp::packageOpensArticles()
{
    const ScreenRegistry &registry = ScreenRegistry::shared();
    const QList<PlistModuleListModel> modules = Json_Decoder::get_modulesConfigure();
    return std::any_of(modules.begin(), modules.end(), [&](const PlistModuleListModel &module) {
        return module.uiType() == QLatin1String("listUI") && registry.contains(Navigator::moduleScreenClass(module))
            && registry.contains(Navigator::detailScreenClass(QStringLiteral("news"), module.moduleIdStr()));
    });
}
