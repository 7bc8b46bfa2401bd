/*
 * Builds and fills one related-to-me row. The constructor creates every subview once inside the
 * content view, laying a clear button over the avatar and another over the name. loadDataWithModel
 * hides the optional views and lays the fixed ones out from the screen width. It then reveals one
 * view of each pair: the like icon or the comment text, and the post's picture or its text. Both
 * buttons carry the row in their tag, and goUserCenter turns that tag back into an index path for
 * the delegate. Pictures arrive later through m_pictures callbacks that set the image on the view
 * they were requested for.
 */
#include "community/member/aboutMeTableViewCell.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/text/Font.h"

#include <algorithm>

using namespace community::cells;

namespace {

const QColor kQuoteFill { 0xf3, 0xf3, 0xf3 }; // behind the text of the post replied to
const QColor kRowRule { 0xde, 0xde, 0xde };

// A button's tag is row × 100000, and goUserCenter splits it with % and /. For example, row 3
// gives tag 300000, which goUserCenter turns into IndexPath(0, 3).
constexpr int kRowTagFactor = 100000;

} // namespace

aboutMeTableViewCell::aboutMeTableViewCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    // The row never shows the table's own selection highlight.
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    ui::View *content = contentView();
    // Each button's tap passes the button itself to goUserCenter, so the handler reads that
    // button's tag and not some shared state.
    const auto clearButton = [this, content] {
        auto *button = new ui::Button();
        button->addAction(ui::ControlEvent::TouchUpInside, [this, button] { goUserCenter(button); });
        content->addSubview(button);
        return button;
    };
    m_userImgView = new ui::ImageView();
    m_userImgView->setBackgroundColor(Qt::transparent);
    // A radius of 17 on the 35-point avatar frame set below rounds it to almost a circle.
    m_userImgView->setCornerRadius(17);
    m_userImgView->setClipsToBounds(true);
    content->addSubview(m_userImgView);
    m_imgBtn = clearButton();

    m_nameLabel = addLabel(content, 15, colour::kAccent);
    m_nameLabel->setNumberOfLines(1);
    m_nameBtn = clearButton();

    m_breifLabel = addLabel(content, 14, colour::kBodyText);
    applyStyle(m_breifLabel, textStyle(ui::Font::systemFont(14), 0, 4));

    m_zanView = new ui::ImageView();
    content->addSubview(m_zanView);

    m_timeLabel = addLabel(content, 10, colour::kMinorText);
    m_timeLabel->setNumberOfLines(1);

    m_textImgView = new ui::ImageView();
    m_textImgView->setClipsToBounds(true);
    content->addSubview(m_textImgView);

    m_contentLabel = addLabel(content, 10, colour::kMinorText);
    m_contentLabel->setBackgroundColor(kQuoteFill);
    m_contentLabel->setTextAlignment(ui::TextAlignment::Center);
    m_contentLabel->setNumberOfLines(0);
    m_contentLabel->setLineBreakMode(ui::LineBreakMode::WordWrapping);

    m_lineImg = new ui::View();
    m_lineImg->setBackgroundColor(kRowRule);
    content->addSubview(m_lineImg);
}

void aboutMeTableViewCell::loadDataWithModel(const helpData &entry, const ui::IndexPath &indexPath)
{
    const double W = platform::Device::current().screenSize().width();
    // Both tags are rewritten on every fill, so a reused cell reports the row it shows now rather
    // than the row it was built for.
    m_imgBtn->setTag(indexPath.row * kRowTagFactor);
    m_nameBtn->setTag(indexPath.row * kRowTagFactor);
    // Hiding all four optional views first lets each branch below reveal only its own view;
    // otherwise a reused cell could keep one from its previous entry.
    for (ui::View *view : std::initializer_list<ui::View *> { m_breifLabel, m_zanView, m_textImgView, m_contentLabel })
        view->setHidden(true);

    m_userImgView->setFrame(QRectF(10, 15, 35, 35));
    m_imgBtn->setFrame(m_userImgView->frame());
    // The packaged head picture shows until the request's callback replaces it with the member's
    // avatar.
    m_userImgView->setImage(packaged(QStringLiteral("sqHead.png")));
    ui::ImageView *avatar = m_userImgView;
    m_pictures.request(avatar, entry.sqUserImageString, [avatar](const QImage &image, bool) { avatar->setImage(ui::Image(image)); });

    // The width of 30 is provisional: sizeToFit resizes the label to its text, and the name button
    // then copies that fitted frame, so the tap area matches the name.
    m_nameLabel->setFrame(QRectF(m_userImgView->frame().right() + 8, 10, 30, 17));
    m_nameLabel->setText(entry.sqUserNameString);
    m_nameLabel->sizeToFit();
    m_nameBtn->setFrame(m_nameLabel->frame());
    const QRectF name = m_nameLabel->frame();

    m_timeLabel->setText(entry.sqTextTime.value_or(QString()));
    m_timeLabel->sizeToFit();
    // The time sits 8 points right of the fitted name and 6 below its top, so its position depends
    // on the name's width.
    m_timeLabel->setOrigin(QPointF(name.right() + 8, name.y() + 6));

    // A "joint" entry shows the like icon under the name; every other type shows the comment text
    // instead.
    if (entry.aboutMeType == QLatin1String("joint")) {
        m_zanView->setHidden(false);
        m_zanView->setFrame(QRectF(name.x(), name.bottom() + 8, 15, 15));
        m_zanView->setImage(packaged(QStringLiteral("sqPraise.png")));
    } else {
        m_breifLabel->setHidden(false);
        const double top = name.bottom() + 10;
        // The height is 45 minus the name's bottom, clamped at zero. With the name at y 10 and 17
        // high, its bottom is 27, so the text box starts at 37 and is 18 high. Its width W − 133
        // is 242 on a 375-wide screen.
        const QRectF frame(name.x(), top, W - 133, std::max(0.0, 45 - name.bottom()));
        // A label draws its text centred: a text longer than its room shows its first lines.
        m_breifLabel->setNumberOfLines(linesWithin(entry.sqTextCommentCount, textStyle(ui::Font::systemFont(14), 0, 4),
                                                   frame.width(), frame.height()));
        m_breifLabel->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
        m_breifLabel->setFrame(frame);
        m_breifLabel->setText(entry.sqTextCommentCount);
    }

    // The right-hand 50-point square sits 10 from the top and 15 from the right edge. Either the
    // picture or the text brief fills it.
    const QRectF square(W - 65, 10, 50, 50);
    // The picture view is passed to forget before the choice below, whether or not a new request
    // follows.
    m_pictures.forget(m_textImgView);
    // Only the first picture of the post is shown, asked for at 50 × 50. A post without pictures
    // shows its brief in the grey square instead.
    if (!entry.sqTextPicArray.isEmpty()) {
        m_textImgView->setHidden(false);
        m_textImgView->setFrame(square);
        m_textImgView->setImage(packaged(QStringLiteral("160x120.png")));
        ui::ImageView *picture = m_textImgView;
        m_pictures.request(picture, pictureAddress(entry.sqTextPicArray.first(), QSizeF(50, 50)),
                           [picture](const QImage &image, bool) { picture->setImage(ui::Image(image)); });
    } else {
        m_contentLabel->setHidden(false);
        m_contentLabel->setFrame(square);
        m_contentLabel->setNumberOfLines(linesWithin(entry.sqUserPostBrief, textStyle(ui::Font::systemFont(10)), square.width(),
                                                     square.height()));
        m_contentLabel->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
        m_contentLabel->setText(entry.sqUserPostBrief);
    }
    // The half-point rule at y 69.5 ends exactly at the 70-point row height.
    m_lineImg->setFrame(QRectF(0, 69.5, W, 0.5));
}

// If the delegate slot is empty, the tap does nothing.
void aboutMeTableViewCell::goUserCenter(ui::Button *button)
{
    if (aboutMeTableViewCellDelegate *delegate = m_delegate)
        delegate->aboutMeCellGotoUserCenter(ui::IndexPath(button->tag() % kRowTagFactor, button->tag() / kRowTagFactor));
}
