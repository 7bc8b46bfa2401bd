#pragma once

#include "content/ArticleStandInScreen.h"

// A text-detail style. Until its screen is built: the module's top bar and the article page.
class NEWSUI3 : public ArticleStandInScreen {
    Q_OBJECT
public:
    NEWSUI3() : ArticleStandInScreen(QStringLiteral("NEWSUI3")) {}
};
