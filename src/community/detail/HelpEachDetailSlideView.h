#pragma once

#include "community/common/CommunityCellKit.h"

#include "platform/runtime/WeakSlot.h"
#include "platform/views/View.h"

#include <QtCore/QList>

class ImageModel;

namespace ui {
class Button;
class ScrollView;
} // namespace ui

// Told which picture of the strip was tapped.
class HelpEachDetailSlideViewDelegate : public platform::WeakAnchor {
public:
    virtual ~HelpEachDetailSlideViewDelegate() = default;
    virtual void showFullImage(int index) = 0;
};

// A square paged strip of a post's pictures on black, each fitted whole; a loaded picture is
// tappable. Only the strip variant of the body cell shows it, and no screen uses that.
class HelpEachDetailSlideView : public ui::View {
    Q_OBJECT
public:
    explicit HelpEachDetailSlideView(const QRectF &frame = QRectF());

    QString className() const override { return QStringLiteral("HelpEachDetailSlideView"); }

    // One page per picture; none collapses the strip.
    void setImages(const QList<ImageModel> &images);
    void showFullScreenImage(ui::Button *button);

    HelpEachDetailSlideViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(HelpEachDetailSlideViewDelegate *delegate) { m_delegate = delegate; }
    ui::ScrollView *scrollerView() const { return m_scrollerView; }

private:
    platform::WeakSlot<HelpEachDetailSlideViewDelegate> m_delegate;
    community::cells::CellPictures m_pictures { this };
    ui::ScrollView *m_scrollerView { nullptr };
    QList<ui::Button *> m_pages;
};
