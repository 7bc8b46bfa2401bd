/*
 * Shared behaviour of the two compose sheets. The editor's delegate methods keep the text within
 * the 140-unit limit through WeiboComposeRules and refresh the counter. post() packs what the
 * sheet holds into a WeiboComposeSend::Post, and leaves the picture out once the thumbnail was
 * removed. The notice HUD and the thumbnail's removal sheet are built here, while the subclass
 * supplies the host view and what follows a removal. Delayed callbacks are tied to m_owner, which
 * is the sheet itself.
 */
#include "share/WeiboComposeSheet.h"

#include "core/Theme.h"
#include "core/config/UIImageExtend.h"

#include "platform/device/Device.h"
#include "platform/images/Image.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/navigation/Window.h"
#include "platform/overlays/ActionSheet.h"
#include "platform/runtime/Guard.h"
#include "platform/text/Font.h"

#include <algorithm>

WeiboComposeSheet::WeiboComposeSheet(QObject *owner, WeiboComposeSend::Sheet sheet)
    : m_send(owner, std::move(sheet))
    , m_owner(owner)
{
}

WeiboComposeSheet::~WeiboComposeSheet() = default;

ui::Image WeiboComposeSheet::packaged(const QString &name)
{
    const QImage image = UIImageExtend::imageFromContentWithFileName(name);
    return image.isNull() ? ui::Image() : ui::Image(image, image.devicePixelRatio());
}

QImage WeiboComposeSheet::fitted(const QImage &image, const QSizeF &box)
{
    // The larger of the two ratios decides, so the result fits both sides: a 400 x 300 picture in
    // a 200 x 200 box gives factor 2 and a 200 x 150 picture.
    const double factor = std::max(image.width() / box.width(), image.height() / box.height());
    // A picture already inside the box is returned as it is; it is never enlarged.
    if (factor <= 1)
        return image;
    return UIImageExtend::imageWithImage(image, QSizeF(image.width() / factor, image.height() / factor));
}

double WeiboComposeSheet::screenHeight()
{
    return ui::Window::defaultScreenSize().height();
}

bool WeiboComposeSheet::isTallPhoneScreen()
{
    const platform::Device &device = platform::Device::current();
    // Points times scale give pixels: a 320 x 568-point screen at scale 2 is 640 x 1136.
    const QSizeF pixels = device.screenSize() * device.scale();
    return qFuzzyCompare(pixels.width(), 640) && qFuzzyCompare(pixels.height(), 1136);
}

void WeiboComposeSheet::makeTextView(const QRectF &box, ui::View *parent)
{
    m_shareTextView = new ui::TextView(box);
    m_shareTextView->setTextColor(theme::bodyText());
    m_shareTextView->setBackgroundColor(Qt::transparent);
    m_shareTextView->setFont(ui::Font::fontWithName(QStringLiteral("Arial"), 15));
    m_shareTextView->setDelegate(this);
    // A brief the platform would refuse is cut to the limit here.
    m_shareTextView->setText(m_sharbrief.left(WeiboComposeRules::kLimit));
    parent->addSubview(m_shareTextView);
}

void WeiboComposeSheet::makeThumbnail(const QRectF &frame, const QSizeF &fit, ui::View *parent)
{
    m_shareImage = new ui::ImageView(frame);
    m_shareImage->setImage(ui::Image(fitted(m_imageShare, fit)));
    m_shareImage->setBackgroundColor(Qt::transparent);
    m_shareImage->setContentMode(ui::ContentMode::ScaleAspectFit);
    m_shareImage->setUserInteractionEnabled(true);
    m_shareImage->addGestureRecognizer(
        new ui::TapGestureRecognizer(m_owner, [this](ui::GestureRecognizer &) { didAttachImageTapped(); }));
    parent->addSubview(m_shareImage);
}

void WeiboComposeSheet::refreshCounter()
{
    if (m_counterLabel && m_shareTextView)
        m_counterLabel->setText(QString::number(WeiboComposeRules::kLimit - m_shareTextView->text().size()));
}

bool WeiboComposeSheet::textViewShouldChange(ui::TextView &textView, ui::TextRange range, const QString &replacement)
{
    Q_UNUSED(replacement);
    // The replacement text is not looked at; only the current text and the replaced length decide.
    return WeiboComposeRules::acceptsEdit(textView.text(), range.length);
}

void WeiboComposeSheet::textViewDidChange(ui::TextView &textView)
{
    if (const auto cut = WeiboComposeRules::cutAfterPaste(textView.text())) {
        // A cut text is written back, and this path returns without refreshing the counter.
        textView.setText(*cut);
        return;
    }
    refreshCounter();
}

void WeiboComposeSheet::addNoticeHUD()
{
    // Any previous HUD is detached and deleted later before a new one is built, so only one notice
    // view lives at a time.
    if (m_shareProgress) {
        m_shareProgress->removeFromSuperview();
        m_shareProgress->deleteLater();
    }
    ui::View *host = noticeHost();
    m_shareProgress = new ui::HUD(host);
    m_shareProgress->setMode(ui::HUD::Mode::Text);
    host->addSubview(m_shareProgress);
}

void WeiboComposeSheet::showNoticeWithTitle(const QString &title, const QString &subTitle)
{
    // With neither a title nor a subtitle, nothing is shown and no HUD is built.
    if (title.isEmpty() && subTitle.isEmpty())
        return;
    if (!m_shareProgress)
        addNoticeHUD();
    m_shareProgress->setLabelText(title);
    m_shareProgress->setDetailsLabelText(subTitle);
    // Brought to the front each time, since subviews added after the HUD would otherwise cover it.
    noticeHost()->bringSubviewToFront(m_shareProgress);
    m_shareProgress->show(true);
    // Shown, then hidden again after 2 s.
    m_shareProgress->hide(true, 2.0);
}

WeiboComposeSend::Post WeiboComposeSheet::post(std::function<QString()> status) const
{
    WeiboComposeSend::Post post;
    post.platInfo = m_platInfo;
    post.status = std::move(status);
    // Once the thumbnail was removed, the post carries no picture, which also sends the status to
    // update.json instead of upload.json.
    post.picture = m_isRemoveImage ? QImage() : m_imageShare;
    post.brief = m_sharbrief;
    post.shareUrl = m_shareUrl;
    post.fullScreen = m_isFullScreen;
    return post;
}

void WeiboComposeSheet::locationBtnClick()
{
    if (m_shareLocationView)
        m_send.toggleLocation(*m_shareLocationView);
}

void WeiboComposeSheet::didAttachImageTapped()
{
    auto *sheet = new ui::ActionSheet(QStringLiteral("删除图片"), QStringLiteral("取消"), QStringLiteral("确认删除"));
    // The callback is tied to m_owner, so a sheet that is gone before the choice is made is not
    // touched.
    sheet->callback = platform::guard(m_owner.data(), [this](int index) {
        // Index 0 removes the thumbnail; any other answer keeps editing.
        if (index == 0) {
            if (m_shareImage) {
                m_shareImage->setImage(ui::Image());
                m_shareImage->removeFromSuperview();
                m_shareImage->deleteLater();
            }
            // The flag is set even when the image view is already gone, so post() still drops the
            // picture.
            m_isRemoveImage = true;
            didRemoveImage();
        } else {
            keepEditing();
        }
    });
    sheet->show();
}
