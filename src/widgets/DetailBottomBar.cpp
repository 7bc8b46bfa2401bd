/*
 * Builds a detail screen's bottom bar and its top-bar comment counter, and routes their taps.
 * build returns pointers to the bar, the comment box and, only when the system has favourites, the
 * favourite button; commentTap tells the box and the counter apart by tag. DetailFavourite checks
 * and toggles a record in the favourites store for its kind. Its remove and add results go through
 * a callback tied to an owner object.
 */
#include "widgets/DetailBottomBar.h"

#include "core/Theme.h"
#include "core/config/Json_Decoder.h"
#include "core/store/DataManage.h"
#include "shell/DetailCommonViewController.h"
#include "shell/QBCommonViewController.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/runtime/Guard.h"
#include "platform/text/Font.h"

namespace {

// Background of the bar, and the title colour of the comment count in its normal state.
const QColor kBottomBarColour { 0xF9, 0xF9, 0xF9 };
const QColor kCommentCountColour { 0xFF, 0xFF, 0xFF };

// Images come from the package through TopBar; the state defaults to normal.
void setImage(ui::Button *button, const char *name, ui::ControlState state = ui::ControlStateNormal)
{
    button->setImage(TopBar::packagedImage(QLatin1String(name)), state);
}

} // namespace

DetailBottomBar DetailBottomBar::build(ui::View *root, std::function<void(ui::Button *)> onCommentBox,
                                       std::function<void(ui::Button *)> onFavourite, std::function<void()> onShare)
{
    DetailBottomBar result;
    const double w = root->width();
    // A 50-point bar pinned to the bottom of root; it stretches with root's width and keeps its
    // distance from the bottom.
    auto *bar = new ui::View(QRectF(0, root->height() - 50, w, 50));
    bar->setTag(kBottomBarTag);
    bar->setBackgroundColor(kBottomBarColour);
    bar->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
    root->addSubview(bar);
    result.bar = bar;

    auto *line = new ui::View(QRectF(0, 0, w, 0.5));
    line->setBackgroundColor(theme::strongSeparator());
    bar->addSubview(line);

    // The share button sits 15 points from the right edge, with an 11-point inset on each side
    // around its image.
    auto *share = new ui::Button(QRectF(w - 15 - 44, 3, 44, 44));
    setImage(share, "bv_news_nav_share_nor.png");
    setImage(share, "bv_news_nav_share_pre.png", ui::ControlStateHighlighted);
    share->setImageEdgeInsets(ui::EdgeInsets(11, 11, 11, 11));
    share->setObjectName(QStringLiteral("share"));
    share->onTouchUpInside = std::move(onShare);
    bar->addSubview(share);

    const bool favourites = Json_Decoder::isSystemHasCollect();
    if (favourites) {
        // The favourite button sits directly to the left of share and is created only when the
        // system has favourites.
        auto *favourite = new ui::Button(QRectF(share->frame().x() - 44, 3, 44, 44));
        setImage(favourite, "bv_news_nav_favor_nor.png");
        setImage(favourite, "bv_news_nav_favor_pre.png", ui::ControlStateHighlighted);
        setImage(favourite, "bv_news_nav_favor_selected.png", ui::ControlStateSelected);
        favourite->setTag(kFavouriteTag);
        favourite->setImageEdgeInsets(ui::EdgeInsets(11, 11, 11, 11));
        // The lambda holds the button pointer so the callback is given the button, for example to
        // change its selected state.
        favourite->onTouchUpInside = [favourite, onFavourite = std::move(onFavourite)] { onFavourite(favourite); };
        bar->addSubview(favourite);
        result.favourite = favourite;
    }

    // The comment box starts at x 15 and makes room for the buttons. For w = 375 it is 240 wide
    // with favourites, ending 17 points before the favourite button at 272; without favourites it
    // is 292 wide, ending 9 points before share at 316.
    const double boxWidth = favourites ? w - 88 - 15 - 32 : w - 44 - 15 - 24;
    auto *box = new ui::Button(QRectF(15, 10, boxWidth, 30));
    box->setBackgroundImage(TopBar::packagedImage(QStringLiteral("bv_dip_detail_nor.png")));
    box->setBackgroundImage(TopBar::packagedImage(QStringLiteral("bv_dip_detail_pre.png")),
                            ui::ControlStateHighlighted);
    box->setTag(kCommentBoxTag);
    box->onTouchUpInside = [box, onCommentBox = std::move(onCommentBox)] { onCommentBox(box); };
    bar->addSubview(box);
    result.commentBox = box;

    // The hint passes touches through so that taps on it reach the box.
    auto *hint = new ui::Label(QRectF(10, 0, box->width() - 10, box->height()));
    hint->setText(QStringLiteral("我来说两句..."));
    hint->setFont(ui::Font::systemFont(15));
    hint->setTextColor(theme::hintText());
    hint->setTextAlignment(ui::TextAlignment::Left);
    hint->setBackgroundColor(Qt::transparent);
    // Without this the label would take the touch and the box would not fire.
    hint->setUserInteractionEnabled(false);
    box->addSubview(hint);
    return result;
}

ui::Button *DetailBottomBar::showCommentCount(ui::View *top, ui::Button *existing, int count,
                                              std::function<void(ui::Button *)> onTap)
{
    // An existing button is reused; it is built only the first time, and its title is updated on
    // every call.
    ui::Button *button = existing;
    if (!button) {
        // An 80 by 44 button at the bottom right of the top view, which keeps to its right edge
        // when resized.
        button = new ui::Button(QRectF(top->width() - 80, top->height() - 44, 80, 44));
        button->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleTopMargin | ui::FlexibleBottomMargin);
        button->setTag(kCommentCountTag);
        button->setFont(ui::Font::systemFont(12));
        button->setContentEdgeInsets(ui::EdgeInsets(0, 0, 0, 10));
        button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
        button->setTitleColor(kCommentCountColour);
        button->setTitleColor(theme::hintText(), ui::ControlStateHighlighted);
        button->titleLabel()->setBackgroundColor(Qt::transparent);
        button->onTouchUpInside = [button, onTap = std::move(onTap)] { onTap(button); };
        top->addSubview(button);
    }
    button->setTitle(QStringLiteral("%1 评论").arg(count));
    return button;
}

ui::Button *DetailBottomBar::showCommentCount(QBCommonViewController &screen, ui::Button *existing, int count,
                                              std::function<void(ui::Button *)> onTap)
{
    ui::View *top = screen.topBar().view();
    // With no top bar view nothing is built, and the button passed in is returned.
    if (!top)
        return existing;
    // The top bar's right button is taken off so the counter can stand in its place.
    if (ui::Button *right = screen.topBar().rightButton())
        right->removeFromSuperview();
    return showCommentCount(top, existing, count, std::move(onTap));
}

void DetailBottomBar::commentTap(DetailCommonViewController &screen, ui::Button *sender, const QString &rid, bool open)
{
    // The counter opens the comment list; the box opens the composer, or shows a notice when
    // comments are closed.
    switch (sender->tag()) {
    case kCommentCountTag:
        screen.commenting().pushList(rid, screen.moduleId());
        break;
    case kCommentBoxTag:
        if (!open) {
            screen.notice().show(QStringLiteral("评论已关闭"), QString());
            return;
        }
        screen.commenting().open(rid, QString(), QString());
        break;
    default:
        break;
    }
}

bool DetailFavourite::isHeld(const QString &rid) const
{
    // A rid is held when the store has a favourite record for it under this object's kind.
    return DataManage::shareDataManage().queryFavourite(rid, m_kind).has_value();
}

void DetailFavourite::showOn(ui::Button *button, const QString &rid) const
{
    if (button)
        button->setSelected(isHeld(rid));
}

void DetailFavourite::toggle(QObject *owner, const QString &rid, bool held, CommonFun::ResultBlock result,
                             const std::function<void(CommonFun::ResultBlock)> &add) const
{
    // The result is wrapped with owner, so a removal or an add that finishes after owner is gone
    // can be dropped.
    auto guarded = platform::guard(owner, std::move(result));
    if (held) {
        CommonFun::removeFavourite(rid, m_kind, guarded);
        return;
    }
    // The caller decides how to add a favourite, and passes the guarded result along.
    add(guarded);
}
