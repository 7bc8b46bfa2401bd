#pragma once

#include "shell/CommentListScreen.h"
#include "shell/QBCommonViewController.h"

// The comment list of one content item. A stand-in: the top bar and the content id; the list
// itself comes with the comment screens.
class KWCommentOnViewController : public QBCommonViewController, public CommentListScreen {
    Q_OBJECT
public:
    KWCommentOnViewController() = default;

    void set_idStr(const QString &contentId) override { m_idStr = contentId; }
    QString idStr() const { return m_idStr; }

    void viewDidLoad() override;

private:
    QString m_idStr;
};
