#pragma once

#include "share/WeiboComposeSheet.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Scheduler.h"
#include "platform/text/TextView.h"
#include "platform/views/View.h"

#include <QtCore/QPointer>
#include <QtGui/QImage>

#include <memory>
#include <vector>

// The compose-and-send sheet of a status post, laid over the window: the screen behind dims and
// shrinks, and a 155-point panel rises above the keyboard with the title, close and send
// buttons, the editable brief (140 UTF-16 units), the counter, the removable thumbnail and the
// location row. Sending posts the text and the link (with the picture and the place) as a Sina
// Weibo status, or for "QQ空间" the brief and the link as a QZone share through the sheet's own
// QZone client; a reply shows its notice and closes the sheet a second later.
class SendWeiboViewController : public ui::View,
                                public WeiboComposeSheet {
    Q_OBJECT
public:
    static constexpr double kPanelHeight = 155;

    explicit SendWeiboViewController(const QRectF &frame);
    ~SendWeiboViewController() override;

    QString className() const override { return QStringLiteral("SendWeiboViewController"); }

    // The panel that opened the sheet (held weakly); the sheet sends it nothing.
    void setSendWeiboViewTouchedDelegate(QObject *delegate) { m_sendWeiboViewTouchedDelegate = delegate; }

    void conFigureUI();
    void keyboardshow();
    void sendShareRequest();
    void didCloseButtonClick();
    void hideShareView();
    void hiddenKeyborad();
    void hideviewNoticeHUD();
    void refreshLocationComponent();

    ui::View *bgView() const { return m_bgView; }
    ui::View *showView() const { return m_showView; }
    ui::Button *closeButton() const { return m_closeButton; }
    ui::Button *sureButton() const { return m_sureButton; }
    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::Label *numLabel() const { return m_counterLabel; }
    ui::HUD *viewNoticeHUD() const { return m_viewNoticeHUD; }

    // The panel stands on the screen's bottom edge where no on-screen keyboard covers it, below
    // the sheet's own frame (20 points shorter than the screen): taps there reach it too.
    bool pointInside(const QPointF &point) const override;

protected:
    ui::View *noticeHost() override { return this; }
    void didRemoveImage() override;
    void keepEditing() override { keyboardshow(); }

private:
    // The panel's head: close, the title and send.
    void buildPanelHead(double W);
    void keyboardWillShow(const platform::Notification &notification);
    void observeKeyboard();

    QPointer<QObject> m_sendWeiboViewTouchedDelegate;

    QPointer<ui::View> m_bgView;
    QPointer<ui::View> m_showView;
    QPointer<ui::Button> m_closeButton;
    QPointer<ui::Label> m_titleLabel;
    QPointer<ui::Button> m_sureButton;
    QPointer<ui::HUD> m_viewNoticeHUD;

    std::vector<platform::ObserverToken> m_keyboardObservers;
    std::vector<platform::ObserverToken> m_locationObservers;
};
