#pragma once

#include "platform/runtime/WeakSlot.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace ui {
class ViewController;
}

// What the comment input sheet tells the screen that opened it. Anchored, so the entry and the
// sheet forget a screen that has gone.
class KWCommentOnViewDelegate : public platform::WeakAnchor {
public:
    virtual ~KWCommentOnViewDelegate() = default;
    virtual void commentOnViewShowMessage(const QVariant &title, const QString &message) = 0;
    // After a comment was posted.
    virtual void commentOnViewInitData() = 0;
    virtual void commentOnViewpushViewController(ui::ViewController *controller) = 0;
};
