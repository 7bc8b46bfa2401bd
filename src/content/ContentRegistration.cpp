#include "content/ContentRegistration.h"

#include "content/KWCommentOnView.h"
#include "content/KWCommentOnViewController.h"
#include "shell/ScreenRegistry.h"
#include "shell/ShellServices.h"

void registerContentScreens()
{
    ScreenRegistry::shared().registerScreen(QStringLiteral("KWCommentOnViewController"),
                                            [] { return new KWCommentOnViewController; });
    ShellServices::shared().makeCommentSheet = [] { return new KWCommentOnView; };
}
