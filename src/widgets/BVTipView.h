#pragma once

#include "platform/View.h"

#include <QtGui/QColor>

#include <functional>

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

// The full-area notice laid over a screen's content when there is nothing to show: a picture,
// a line of text and an action button. The button hides the tip and hands control back.
class BVTipView : public ui::View {
    Q_OBJECT
public:
    enum Type : qint64 { LoginNeeded = 0, Empty = 1, NoNetwork = 2, Forbidden = 3 };
    using Callback = std::function<void(BVTipView *tip, qint64 type)>;

    // An invalid theme colour means black.
    BVTipView(const QRectF &frame, qint64 type, const QColor &themeColor, Callback callback);

    QString className() const override { return QStringLiteral("BVTipView"); }

    void showByType(qint64 type);
    qint64 tipType() const { return m_type; }
    // The button's action: hides the tip and calls the callback; nothing without a callback.
    void btnClick();

    ui::ImageView *ivTip() const { return m_ivTip; }
    ui::Label *laTip() const { return m_laTip; }
    ui::Button *btnOperation() const { return m_btnOperation; }
    QColor themeColor() const { return m_themeColor; }

protected:
    void layoutSubviews() override;

private:
    ui::ImageView *m_ivTip { nullptr };
    ui::Label *m_laTip { nullptr };
    ui::Button *m_btnOperation { nullptr };
    QColor m_themeColor;
    qint64 m_type { Empty };
    Callback m_btnClick;
};
