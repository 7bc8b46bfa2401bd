#pragma once

#include "core/net/RequestHandle.h"

#include <QtCore/QString>

#include <functional>

namespace community {

// How a post's delete ended, as both feeds and the post detail tell it in their HUD.
struct DeleteOutcome {
    bool deleted { false };
    QString notice; // "删帖成功", the server's "msg", or "网络错误"
};

// Sends the delete of one post with the signed-in member's token. A reply that is not an object
// is no answer: the post may still be there, so it reads as a failed transfer. An address that
// cannot be made is answered at once, as a failed transfer.
RequestHandle sendPostDelete(const QString &textId, std::function<void(const DeleteOutcome &)> answered);

} // namespace community
