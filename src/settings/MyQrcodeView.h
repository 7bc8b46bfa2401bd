#pragma once

#include "platform/views/View.h"

#include <QtCore/QPointer>

namespace ui {
class ImageView;
class Label;
class TapGestureRecognizer;
} // namespace ui

// The "我的二维码" popup: a white card (272 x 312) titled "分享" and the application name, with
// "扫描二维码下载" and the package's download QR code, which drops in from the top over a dim
// layer and leaves when the dim layer is tapped. One popup per process: its dim layer and card
// live in the key window, invisible between showings.
class MyQrcodeView : public ui::View {
    Q_OBJECT
public:
    static constexpr double kCardWidth = 272;
    static constexpr double kCardHeight = 312;
    static constexpr double kParkedY = -405;
    static constexpr double kShowSeconds = 0.4;
    static constexpr double kSettleSeconds = 0.18;

    // The popup, made on the first call.
    static MyQrcodeView *shareLoadingView();
    // Forgets the popup (its views go with their window).
    static void resetForTesting();

    explicit MyQrcodeView(const QRectF &frame);
    ~MyQrcodeView() override;

    void show();
    // The dim layer's tap: the popup leaves.
    void Actiondo();

    ui::View *bgView() const { return m_bgView.data(); }
    ui::View *erweimaView() const { return m_erweimaView.data(); }
    ui::ImageView *qrcodeImageView() const { return m_qrcode.data(); }
    ui::Label *titleLabel() const { return m_title.data(); }
    bool canDismiss() const { return m_tapAttached; }

private:
    void attachTap();
    void detachTap();

    QPointer<ui::View> m_bgView;
    QPointer<ui::View> m_erweimaView;
    QPointer<ui::ImageView> m_qrcode;
    QPointer<ui::Label> m_title;
    ui::TapGestureRecognizer *m_tapGesture { nullptr };
    bool m_tapAttached { false };
};
