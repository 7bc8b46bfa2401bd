#include "chat/ChatRegistration.h"

#include "chat/BVMessageListViewController.h"

#include "shell/ScreenRegistry.h"

void registerChatScreens()
{
    ScreenRegistry &registry = ScreenRegistry::shared();
    registry.registerScreen(QStringLiteral("BVMessageListViewController"), [] { return new BVMessageListViewController; });
}
