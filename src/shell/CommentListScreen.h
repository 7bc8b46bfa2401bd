#pragma once

#include <QtCore/QString>

// The comment list screen ("KWCommentOnViewController", registered by the content library)
// takes the content id through this.
class CommentListScreen {
public:
    virtual ~CommentListScreen() = default;
    virtual void set_idStr(const QString &contentId) = 0;
};
