#pragma once

#include "content/ArticleStandInScreen.h"

// A text-detail style. Until its screen is built: the module's top bar and the article page.
class NEWSUI1 : public ArticleStandInScreen {
    Q_OBJECT
public:
    NEWSUI1() : ArticleStandInScreen(QStringLiteral("NEWSUI1")) {}
};
