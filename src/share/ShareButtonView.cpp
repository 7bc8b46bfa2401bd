/*
 * Builds one cell of the share panel: a rounded white button showing the platform's packaged icon,
 * with a small centred caption under it. imageNameForTitle turns the title into an icon file name
 * through a fixed table. The constructor stores the title on the button as its content.
 */
#include "share/ShareButtonView.h"

#include "core/Theme.h"
#include "share/ShareButton.h"

#include "core/config/UIImageExtend.h"

#include "platform/controls/Label.h"
#include "platform/text/Font.h"

#include <QtCore/QHash>

// The table is built once, on the first call. value() gives an empty string for any title not in
// it, and the constructor reads that as "no icon".
QString ShareButtonView::imageNameForTitle(const QString &title)
{
    // The two WeChat icons and the mail and SMS icons are crossed over on purpose: the package's
    // artwork is drawn that way.
    static const QHash<QString, QString> s_images {
        { QStringLiteral("新浪微博"), QStringLiteral("sina") },
        { QStringLiteral("腾讯微博"), QStringLiteral("tenXun") },
        { QStringLiteral("微信好友"), QStringLiteral("weiXinTimeline") },
        { QStringLiteral("微信朋友圈"), QStringLiteral("weiXinFriend") },
        { QStringLiteral("QQ空间"), QStringLiteral("qqZone") },
        { QStringLiteral("QQ分享"), QStringLiteral("qq") },
        { QStringLiteral("邮件分享"), QStringLiteral("message") },
        { QStringLiteral("短信分享"), QStringLiteral("email") },
    };
    return s_images.value(title);
}

ShareButtonView::ShareButtonView(const QRectF &frame, const QString &title, int mode)
    : ui::View(frame)
{
    Q_UNUSED(mode);
    setBackgroundColor(Qt::transparent);

    // The button spans the cell's full width, but its height is fixed at 60 whatever the frame's
    // height is. That leaves room for the caption below (the panel makes 60×109 cells).
    m_shareButton = new ShareButton(QRectF(0, 0, frame.width(), 60));
    // The button is white normally and takes the bar background colour while pressed. The 15-point
    // corner radius only shows because clipsToBounds is on.
    m_shareButton->setBackgroundImage(ui::Image(UIImageExtend::createImageWithColor(Qt::white)));
    m_shareButton->setBackgroundImage(ui::Image(UIImageExtend::createImageWithColor(theme::barBackground())),
                                      ui::ControlStateHighlighted);
    m_shareButton->setCornerRadius(15);
    m_shareButton->setClipsToBounds(true);
    m_shareButton->setContent(title);
    const QString imageName = imageNameForTitle(title);
    // An unknown title, or a missing or unreadable file, leaves the button without an image rather
    // than failing. The icon keeps its own device pixel ratio, so it is drawn at its point size.
    if (!imageName.isEmpty()) {
        const QImage icon = UIImageExtend::imageFromContentWithFileName(imageName + QStringLiteral(".png"));
        if (!icon.isNull())
            m_shareButton->setImage(ui::Image(icon, icon.devicePixelRatio()));
    }
    addSubview(m_shareButton);

    const QRectF button = m_shareButton->frame();
    // The caption overhangs the button by 5 points on each side so longer titles fit, and it sits
    // 10 points under the button. For a 60×60 button this gives x = -5, y = 70 and width = 70.
    m_shareName = new ui::Label(QRectF(button.x() - 5, button.bottom() + 10, button.width() + 10, 12));
    m_shareName->setBackgroundColor(Qt::transparent);
    m_shareName->setFont(ui::Font::systemFont(12));
    m_shareName->setTextColor(theme::secondaryText());
    m_shareName->setText(title);
    m_shareName->setTextAlignment(ui::TextAlignment::Center);
    addSubview(m_shareName);
}
