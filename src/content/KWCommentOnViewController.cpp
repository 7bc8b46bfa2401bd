#include "content/KWCommentOnViewController.h"

void KWCommentOnViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    configureTopView();
    setNavBarBackgroundColorWithId(idString());
    setHeaderTitle(QStringLiteral("评论"));
}
