#pragma once

#include "platform/runtime/WeakSlot.h"
#include "platform/views/View.h"

class KWMoviePlayerExtendView;

class KWMoviePlayerViewExtendDelegate : public platform::WeakAnchor {
public:
    virtual ~KWMoviePlayerViewExtendDelegate() = default;
    virtual void moviePlayerViewDidAddedToParentView(KWMoviePlayerExtendView *view) = 0;
};

// The movie player's root view: it fills its area as that area resizes and, the first time it
// is put into a superview, tells its extend delegate (which then adopts the player as the host's
// child) and forgets it.
class KWMoviePlayerExtendView : public ui::View {
    Q_OBJECT
public:
    explicit KWMoviePlayerExtendView(const QRectF &frame = QRectF());

    QString className() const override { return QStringLiteral("KWMoviePlayerExtendView"); }

    KWMoviePlayerViewExtendDelegate *extentDelegate() const { return m_extentDelegate; }
    void setExtentDelegate(KWMoviePlayerViewExtendDelegate *delegate) { m_extentDelegate = delegate; }

    void didMoveToSuperview() override;

private:
    platform::WeakSlot<KWMoviePlayerViewExtendDelegate> m_extentDelegate;
};
