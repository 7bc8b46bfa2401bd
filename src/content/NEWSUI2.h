#pragma once

#include "content/ArticleStandInScreen.h"

// A text-detail style. Until its screen is built: the module's top bar and the article page.
class NEWSUI2 : public ArticleStandInScreen {
    Q_OBJECT
public:
    NEWSUI2() : ArticleStandInScreen(QStringLiteral("NEWSUI2")) {}
};
