/*
 * Provides the helpers the community cells share. These build text styles and measure text with
 * the same ui::TextBlock that labels draw with, make and style labels and buttons, encode a row's
 * position into a button tag and back, build picture addresses, and fetch pictures for cell views.
 * CellPictures keeps, for each view, the one address that view wants now. request() replaces that
 * address, and a delivery is applied only if its view still exists and still wants the same
 * address, so a reused cell does not show a picture asked for by an earlier fill.
 */
#include "community/common/CommunityCellKit.h"

#include "community/common/ImageModel.h"
#include "core/MarginFunction.h"
#include "core/common/CommonFun.h"
#include "core/config/UIImageExtend.h"
#include "core/image/KWImageDownloader.h"
#include "shell/AppDelegate.h"
#include "shell/QBCommonViewController.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/device/Device.h"
#include "platform/runtime/Guard.h"
#include "platform/storage/Json.h"
#include "platform/text/Font.h"

namespace community::cells {

namespace {

// Rows must stay below 100000 for a tag to read back: row 3 of section 2 is 200003, which divides
// back into 2 with remainder 3.
constexpr int kTagBase = 100000;

} // namespace

ui::TextBlock::Style textStyle(const QFont &font, int numberOfLines, qreal lineSpacing, ui::LineBreakMode mode)
{
    ui::TextBlock::Style style;
    // The font is normalized here, so text measured with a Style and a label styled from it use
    // the same font.
    style.font = ui::Font::normalized(font);
    style.numberOfLines = numberOfLines;
    style.lineSpacing = lineSpacing;
    style.lineBreakMode = mode;
    return style;
}

QSizeF measure(const QString &text, const ui::TextBlock::Style &style, qreal width)
{
    // Empty text skips the layout and measures 0 × 0.
    if (text.isEmpty())
        return QSizeF(0, 0);
    return ui::TextBlock(text, style, width).size();
}

int linesWithin(const QString &text, const ui::TextBlock::Style &style, qreal width, qreal cap)
{
    if (text.isEmpty())
        return 0;
    const ui::TextBlock whole(text, style, width);
    // A whole text within the cap returns 0, which means no line limit.
    if (whole.size().height() <= cap)
        return 0;
    // The most lines whose height stays within the cap: `fits` lines do (or is the one line
    // shown anyway), `tooMany` do not.
    int fits = 1;
    int tooMany = whole.lineCount();
    ui::TextBlock::Style limited = style;
    while (tooMany - fits > 1) {
        // This is a binary search on the line count. For a 5-line text, 3 is tried first; if 3
        // lines fit, fits becomes 3 and 4 is tried next, and if 4 is too tall the loop ends with
        // 3. fits starts at 1, so at least one line is returned even when one line alone exceeds
        // the cap.
        const int lines = (fits + tooMany) / 2;
        limited.numberOfLines = lines;
        if (ui::TextBlock(text, limited, width).size().height() <= cap)
            fits = lines;
        else
            tooMany = lines;
    }
    return fits;
}

qreal lineWidth(const QString &text, const QFont &font)
{
    // Width 0 with one line and tail truncation is the same style lineSize uses.
    return measure(text, textStyle(font, 1, 0, ui::LineBreakMode::TruncatingTail), 0).width();
}

ui::Label *addLabel(ui::View *parent, qreal fontSize, const QColor &colour, const QRectF &frame)
{
    auto *label = new ui::Label(frame);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextColor(colour);
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setBackgroundColor(Qt::transparent);
    parent->addSubview(label);
    return label;
}

void fillAuthorLine(const AuthorLineLayout &layout, const AuthorLineLabels &labels)
{
    labels.name->setText(layout.name);
    labels.name->setFrame(layout.nameLabel);
    labels.time->setText(layout.time);
    labels.time->setFrame(layout.timeLabel);
    labels.location->setText(layout.location);
    labels.location->setFrame(layout.locationLabel);
}

double screenWidth()
{
    return platform::Device::current().screenSize().width();
}

QSizeF lineSize(const QString &text, const QFont &font)
{
    return measure(text, textStyle(font, 1, 0, ui::LineBreakMode::TruncatingTail), 0);
}

void applyStyle(ui::Label *label, const ui::TextBlock::Style &style)
{
    label->setFont(style.font);
    label->setNumberOfLines(style.numberOfLines);
    label->setLineSpacing(style.lineSpacing);
    label->setLineBreakMode(style.lineBreakMode);
}

NamedText namedText(const QString &name, const QString &content)
{
    NamedText named;
    // Name "Ann" and content "hi" give "Ann hi" with runs (0, 3) in the accent and (3, 3) in the
    // body colour, so the blank belongs to the body run. An empty name gives " hi" with the single
    // body run (0, 3).
    named.text = name + u' ' + content;
    if (!name.isEmpty())
        named.runs.append({ 0, int(name.size()), std::nullopt, colour::kAccent });
    named.runs.append({ int(name.size()), int(named.text.size() - name.size()), std::nullopt, colour::kBodyText });
    return named;
}

void styleGreyButton(ui::Button *button, const QColor &fill, const QColor &pressed)
{
    button->setBackgroundImage(ui::Image(UIImageExtend::createImageWithColor(fill)));
    // The highlighted state gets its own image, so the fill changes while pressed with no further
    // code.
    button->setBackgroundImage(ui::Image(UIImageExtend::createImageWithColor(pressed)), ui::ControlStateHighlighted);
    button->setCornerRadius(4);
    // Clipping lets the rounded corners cut the background image as well.
    button->setClipsToBounds(true);
}

void pinIconAndCount(ui::Button *button)
{
    button->setFont(ui::Font::systemFont(10));
    button->setTitleColor(colour::kMinorText);
    button->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
    button->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    MarginFunction::marginViewInSupView(button->imageView(), button, 3, 8, 3, 22);
    MarginFunction::marginViewInSupView(button->titleLabel(), button, 3, 25, 3, 2);
}

int straightTag(const ui::IndexPath &indexPath)
{
    // The tag is section × 100000 + row. straightIndexPath reverses it with the quotient first,
    // and swappedIndexPath with the remainder first.
    return indexPath.row + indexPath.section * kTagBase;
}

ui::IndexPath straightIndexPath(int tag)
{
    return ui::IndexPath(tag / kTagBase, tag % kTagBase);
}

ui::IndexPath swappedIndexPath(int tag)
{
    return ui::IndexPath(tag % kTagBase, tag / kTagBase);
}

QString pictureAddress(const QJsonValue &picture, const QSizeF &size)
{
    // A value that is not an object, or has no non-empty "dir", gives an empty address, so
    // request() asks for nothing.
    if (!picture.isObject() || platform::json::textOrEmpty(picture.toObject().value(QStringLiteral("dir"))).isEmpty())
        return QString();
    return CommonFun::setImageUrl(picture, size);
}

QString pictureAddress(const ImageModel &picture, const QSizeF &size)
{
    if (picture.mdlDir.isEmpty())
        return QString();
    return picture.imageUrl(size.width(), size.height());
}

ui::Image packaged(const QString &name)
{
    return TopBar::packagedImage(name);
}

void CellPictures::request(ui::View *view, const QString &address, Apply apply)
{
    request(view, address, std::move(apply), {});
}

void CellPictures::request(ui::View *view, const QString &address, Apply apply, std::function<void()> failed)
{
    // The view's earlier address is dropped before any check, so even an empty address or a
    // missing downloader cancels a pending delivery for that view.
    m_addresses.remove(view);
    AppDelegate *app = AppDelegate::shared();
    KWImageDownloader *downloader = app ? app->imageDownloader() : nullptr;
    if (!view || address.isEmpty() || !downloader)
        return;
    m_addresses.insert(view, address);
    // The QPointer becomes null when the view is destroyed, and the delivery checks this before it
    // touches the view.
    QPointer<ui::View> target(view);
    auto delivered = [this, target, address, apply, failed](const QImage &image, HttpError *, bool fromCache) {
        // Drops a delivery whose view is gone or now asks for a different address, as when a
        // reused cell has been refilled with another post.
        if (!target || m_addresses.value(target.data()) != address)
            return;
        if (!image.isNull())
            apply(image, fromCache);
        else if (failed)
            failed();
    };
    // The callback is wrapped by platform::guard with the owner cell.
    downloader->downloadImage(address, platform::guard(m_owner, std::move(delivered)));
}

} // namespace community::cells
