#pragma once

#include "core/common/CommonFun.h"

#include <QtCore/QString>

#include <functional>

class DetailCommonViewController;
class QBCommonViewController;
class QObject;

namespace ui {
class Button;
class Label;
class View;
} // namespace ui

// The tags of a detail screen's bottom bar and its comment-count and favourite buttons, by which
// the screens' taps and their tests find them.
struct DetailBarTags {
    static constexpr int kBottomBarTag = 898;
    static constexpr int kCommentBoxTag = 901;
    static constexpr int kCommentCountTag = 902;
    static constexpr int kFavouriteTag = 903;
};

// The bottom bar of the text and video details: the comment box ("我来说两句..."), the favourite
// where the system keeps favourites, and the share button, over a hairline.
struct DetailBottomBar : DetailBarTags {
    ui::View *bar { nullptr };
    ui::Button *commentBox { nullptr };
    // None where the system keeps no favourites; the comment box then takes its room.
    ui::Button *favourite { nullptr };

    // Adds the bar along the bottom of `root`; each button calls its action with itself.
    static DetailBottomBar build(ui::View *root, std::function<void(ui::Button *)> onCommentBox,
                                 std::function<void(ui::Button *)> onFavourite, std::function<void()> onShare);
    // The top bar's "<count> 评论" button (tag 902) at its right end, made on the first call and
    // retitled on later ones; returns it.
    static ui::Button *showCommentCount(ui::View *top, ui::Button *existing, int count,
                                        std::function<void(ui::Button *)> onTap);
    // The same count in `screen`'s top bar in place of its right button; `existing` as it was
    // when the screen has no top bar.
    static ui::Button *showCommentCount(QBCommonViewController &screen, ui::Button *existing, int count,
                                        std::function<void(ui::Button *)> onTap);
    // A tap of `screen`'s comment count (tag 902) opens the comments of `rid` in the screen's
    // module; a tap of its comment box (tag 901) opens the composer for `rid`, or says "评论已关闭"
    // while comments are closed.
    static void commentTap(DetailCommonViewController &screen, ui::Button *sender, const QString &rid, bool open);
};

// A detail screen's favourite, by the store's kind of its items ("news", "tuji" or "livmedia"):
// the toggle that every detail's favourite button and sheet runs.
class DetailFavourite {
public:
    explicit DetailFavourite(QString kind) : m_kind(std::move(kind)) {}

    // Whether the local favourites hold the item.
    bool isHeld(const QString &rid) const;
    // Selects the button while the item is held; nothing without a button.
    void showOn(ui::Button *button, const QString &rid) const;
    // Removes the item when `held`, else adds it through `add`; `result` hears the outcome while
    // `owner` lives.
    void toggle(QObject *owner, const QString &rid, bool held, CommonFun::ResultBlock result,
                const std::function<void(CommonFun::ResultBlock)> &add) const;

private:
    QString m_kind;
};
