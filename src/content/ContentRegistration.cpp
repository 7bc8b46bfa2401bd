/*
 * Registers each content screen type with the shared ScreenRegistry under its class name. It also
 * sets the shell's comment-sheet factory so that base screens get a KWCommentOnView.
 */
#include "content/ContentRegistration.h"

#include "content/KWCommentOnView.h"
#include "content/KWCommentOnViewController.h"
#include "content/NEWSUI1.h"
#include "content/NEWSUI2.h"
#include "content/NEWSUI3.h"
#include "content/NEWSUI4.h"
#include "content/OutLinkDetailViewController.h"
#include "content/OutLinkViewController.h"

#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRegistry.h"
#include "shell/ShellServices.h"

void registerContentScreens()
{
    ScreenRegistry &registry = ScreenRegistry::shared();
    registry.registerScreen<KWCommentOnViewController>(QStringLiteral("KWCommentOnViewController"));
    // The outside-link screen is paired with OutLinkScreen, the parameter type its routes carry.
    registry.registerScreen<OutLinkViewController, OutLinkScreen>(QStringLiteral("OutLinkViewController"));
    registry.registerScreen<OutLinkDetailViewController>(QStringLiteral("OutLinkDetailViewController"));
    registry.registerScreen<NEWSUI1>(QStringLiteral("NEWSUI1"));
    registry.registerScreen<NEWSUI2>(QStringLiteral("NEWSUI2"));
    registry.registerScreen<NEWSUI3>(QStringLiteral("NEWSUI3"));
    registry.registerScreen<NEWSUI4>(QStringLiteral("NEWSUI4"));
    // Each call to the factory builds a fresh sheet.
    ShellServices::shared().makeCommentSheet = [] { return new KWCommentOnView; };
}
