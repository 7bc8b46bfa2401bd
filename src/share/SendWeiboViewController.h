#pragma once

#include "share/WeiboComposeSend.h"

#include "share/ShareLocationView.h"

#include "platform/Button.h"
#include "platform/HUD.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/TextView.h"
#include "platform/View.h"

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
                                public ui::TextViewDelegate {
    Q_OBJECT
public:
    static constexpr double kPanelHeight = 155;

    explicit SendWeiboViewController(const QRectF &frame);
    ~SendWeiboViewController() override;

    QString className() const override { return QStringLiteral("SendWeiboViewController"); }

    QString platInfo() const { return m_platInfo; }
    void setPlatInfo(const QString &platInfo) { m_platInfo = platInfo; }
    QString sharbrief() const { return m_sharbrief; }
    void setSharbrief(const QString &brief) { m_sharbrief = brief; }
    QString shareUrl() const { return m_shareUrl; }
    void setShareUrl(const QString &url) { m_shareUrl = url; }
    QImage ImageShare() const { return m_imageShare; }
    void setImageShare(const QImage &image) { m_imageShare = image; }
    bool isFullScreen() const { return m_isFullScreen; }
    void setIsFullScreen(bool on) { m_isFullScreen = on; }
    // The panel that opened the sheet (held weakly); the sheet sends it nothing.
    void setSendWeiboViewTouchedDelegate(QObject *delegate) { m_sendWeiboViewTouchedDelegate = delegate; }

    bool isRemoveImage() const { return m_isRemoveImage; }
    // The post, its guard, its answers and the location switch.
    WeiboComposeSend &composeSend() { return m_send; }

    void conFigureUI();
    void keyboardshow();
    void sendShareRequest();
    void didCloseButtonClick();
    void hideShareView();
    void hiddenKeyborad();
    void showNoticeWithTitle(const QString &title, const QString &subTitle);
    void addNoticeHUD();
    void hideviewNoticeHUD();
    void refreshLocationComponent();
    void locationBtnClick();
    void didAttachImageTapped();

    ui::View *bgView() const { return m_bgView; }
    ui::View *showView() const { return m_showView; }
    ui::Button *closeButton() const { return m_closeButton; }
    ui::Button *sureButton() const { return m_sureButton; }
    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::TextView *shareTextView() const { return m_shareTextView; }
    ui::ImageView *shareImage() const { return m_shareImage; }
    ShareLocationView *shareLocationView() const { return m_shareLocationView; }
    ui::Label *numLabel() const { return m_numLabel; }
    ui::HUD *viewNoticeHUD() const { return m_viewNoticeHUD; }
    ui::HUD *shareProgress() const { return m_shareProgress; }

    bool textViewShouldChange(ui::TextView &textView, ui::TextRange range, const QString &replacement) override;
    void textViewDidChange(ui::TextView &textView) override;

private:
    void keyboardWillShow(const platform::Notification &notification);
    void observeKeyboard();
    void refreshCounter();

    QString m_platInfo;
    QString m_sharbrief;
    QString m_shareUrl;
    QImage m_imageShare;
    bool m_isFullScreen { false };
    QPointer<QObject> m_sendWeiboViewTouchedDelegate;

    bool m_isRemoveImage { false };
    WeiboComposeSend m_send;

    QPointer<ui::View> m_bgView;
    QPointer<ui::View> m_showView;
    QPointer<ui::Button> m_closeButton;
    QPointer<ui::Label> m_titleLabel;
    QPointer<ui::Button> m_sureButton;
    QPointer<ui::View> m_textImg;
    QPointer<ui::TextView> m_shareTextView;
    QPointer<ui::ImageView> m_shareImage;
    QPointer<ShareLocationView> m_shareLocationView;
    QPointer<ui::Label> m_numLabel;
    QPointer<ui::HUD> m_viewNoticeHUD;
    QPointer<ui::HUD> m_shareProgress;

    std::vector<platform::ObserverToken> m_keyboardObservers;
    std::vector<platform::ObserverToken> m_locationObservers;
};
