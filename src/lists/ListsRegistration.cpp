#include "lists/ListsRegistration.h"

#include "widgets/BrimvalePageController.h"
#include "lists/ListCellRegistry.h"
#include "lists/ListUI1.h"

#include "shell/GuidePageIndicator.h"
#include "shell/ScreenRegistry.h"

// Registers the ListUI1 screen under its name, then the list cells, and makes the guide-page
// indicator factory build a BrimvalePageController for each frame it is given.
void registerListsScreens()
{
    ScreenRegistry::shared().registerScreen<ListUI1>(QStringLiteral("ListUI1"));
    registerListCells();
    GuidePageIndicator::setFactory([](const QRectF &frame) { return new BrimvalePageController(frame); });
}
