#pragma once

#include "share/WeiboComposeSend.h"

#include "share/ShareLocationView.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/images/Image.h"
#include "platform/overlays/HUD.h"
#include "platform/text/TextView.h"
#include "platform/views/View.h"

#include <QtCore/QPointer>
#include <QtGui/QImage>

#include <functional>

// What the compact and the full-screen weibo compose sheets hold alike: what is shared (the
// platform's name, the brief, the link, the picture), the editor with its counter, the removable
// thumbnail, the location row's switch and the notice that shows a reply. Each sheet builds and
// lays out its own views and says through the hooks where its notices go and what follows the
// thumbnail's removal.
class WeiboComposeSheet : public ui::TextViewDelegate {
public:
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

    bool isRemoveImage() const { return m_isRemoveImage; }
    // The post, its guard, its answers and the location switch.
    WeiboComposeSend &composeSend() { return m_send; }

    void showNoticeWithTitle(const QString &title, const QString &subTitle);
    void addNoticeHUD();
    void locationBtnClick();
    void didAttachImageTapped();

    ui::TextView *shareTextView() const { return m_shareTextView; }
    ui::ImageView *shareImage() const { return m_shareImage; }
    ShareLocationView *shareLocationView() const { return m_shareLocationView; }
    ui::HUD *shareProgress() const { return m_shareProgress; }

    bool textViewShouldChange(ui::TextView &textView, ui::TextRange range, const QString &replacement) override;
    void textViewDidChange(ui::TextView &textView) override;

    // A packaged picture at its own scale (none when the package lacks it).
    static ui::Image packaged(const QString &name);
    // The picture fitted into `box`, only when it is larger.
    static QImage fitted(const QImage &image, const QSizeF &box);
    static double screenHeight();
    // A 640 x 1136-pixel phone, which the sheets lay out taller.
    static bool isTallPhoneScreen();

protected:
    // `owner` is the sheet itself: it bounds the post's delayed steps and the sheet's callbacks.
    WeiboComposeSheet(QObject *owner, WeiboComposeSend::Sheet sheet);
    ~WeiboComposeSheet() override;

    // The view the reply's notice is laid over.
    virtual ui::View *noticeHost() = 0;
    // After the thumbnail was removed, and after the removal was cancelled.
    virtual void didRemoveImage() = 0;
    virtual void keepEditing() = 0;

    // The editor in `box`, showing the brief cut to the limit, added to `parent`.
    void makeTextView(const QRectF &box, ui::View *parent);
    // The thumbnail of the picture in `frame`, fitted into `fit` points at 2x, added to `parent`;
    // tapping it offers its removal.
    void makeThumbnail(const QRectF &frame, const QSizeF &fit, ui::View *parent);
    // What is left to type, on the counter label.
    void refreshCounter();
    // The post of what the sheet holds, with `status` as its status text.
    WeiboComposeSend::Post post(std::function<QString()> status) const;

    QString m_platInfo;
    QString m_sharbrief;
    QString m_shareUrl;
    QImage m_imageShare;
    bool m_isFullScreen { false };
    bool m_isRemoveImage { false };
    WeiboComposeSend m_send;

    QPointer<QObject> m_owner;
    QPointer<ui::View> m_textImg;
    QPointer<ui::TextView> m_shareTextView;
    QPointer<ui::ImageView> m_shareImage;
    QPointer<ShareLocationView> m_shareLocationView;
    QPointer<ui::Label> m_counterLabel;
    QPointer<ui::HUD> m_shareProgress;
};
