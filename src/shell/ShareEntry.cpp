/*
 * Builds the share panel through the ShellServices factory, fills it with texts, an image and the
 * platform mask, and keeps it in a guarded pointer that release() deletes. show() releases the
 * previous panel first, so each entry has at most one panel. An image given by address is
 * downloaded and written only if the panel still exists when it arrives.
 */
#include "shell/ShareEntry.h"

#include "shell/AppDelegate.h"
#include "shell/Navigator.h"
#include "shell/ShellServices.h"

#include "core/config/BVAppConfig.h"
#include "core/image/KWImageDownloader.h"

#include <QtGui/QImage>

quint8 ShareEntry::platformMask()
{
    const auto &services = ShellServices::shared();
    quint8 mask = SharePanel::Mail | SharePanel::Sms;
    const BVSharekey keys = BVSharekey::current();
    if (keys.hasSinaWeibo())
        mask |= SharePanel::SinaWeibo;
    // The app check is called only when that service is installed. Without it, WeChat stays out of
    // the mask.
    if (keys.hasWeChat() && services.isWXAppInstalled && services.isWXAppInstalled())
        mask |= SharePanel::WeChatFriend | SharePanel::WeChatMoments;
    if (keys.hasQQ() && services.isQQInstalled && services.isQQInstalled())
        mask |= SharePanel::QZone | SharePanel::QQ;
    return mask;
}

SharePanel *ShareEntry::show(const QString &title, const QString &brief, const QString &url, const QVariant &image)
{
    // The previous panel is deleted before the new one is made, so two panels of one entry never
    // coexist.
    release();
    const auto &make = ShellServices::shared().makeSharePanel;
    SharePanel *panel = make ? make(m_shareDelegate, Navigator::appNavigation()) : nullptr;
    // Either no factory is installed or it made nothing. Then nothing is shown and m_panel stays
    // empty, since release() already cleared it.
    if (!panel)
        return nullptr;
    m_panel = panel;
    panel->setShareStatus(0);
    panel->setShareModel(platformMask());
    panel->setShareRow(4);
    panel->configureUI();

    panel->setShareTitle(title);
    panel->setShareBrief(brief);
    if (!url.isEmpty())
        panel->setShareUrl(url);
    if (image.typeId() == QMetaType::QString) {
        AppDelegate *app = AppDelegate::shared();
        // Without an application delegate or its downloader, the address is dropped and the panel
        // shows no image.
        if (app && app->imageDownloader()) {
            // A guarded pointer, so a panel deleted by release() before the download ends is not
            // written to.
            QPointer<SharePanel> target(panel);
            app->imageDownloader()->downloadImage(image.toString(), [target](const QImage &picture, HttpError *, bool) {
                if (target && !picture.isNull())
                    target->setShareImage(picture);
            });
        }
    } else if (image.typeId() == QMetaType::QImage) {
        panel->setShareImage(image.value<QImage>());
    }
    // An already visible panel is not shown a second time.
    if (!panel->isShow())
        panel->showView();
    return panel;
}

void ShareEntry::hide()
{
    if (m_panel)
        m_panel->hideView();
}

void ShareEntry::release()
{
    // Deleting a null pointer does nothing, so this also works before any panel exists or after
    // the panel has gone.
    delete m_panel.data();
    m_panel.clear();
}
