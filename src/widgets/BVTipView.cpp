/*
 * Builds the tip cover from a fixed table of kinds, each with its own message, packaged picture
 * and button title. It wires the cover's action to btnClick, which hides the tip and hands the
 * callback its type.
 */
#include "widgets/BVTipView.h"

#include "platform/controls/Button.h"
#include "platform/images/Image.h"
#include "platform/storage/Paths.h"

namespace {

struct TipKind {
    const char *text;
    const char *image;
    const char *button;
};

// Indexes the table directly by type, so callers must keep type within 0..3, the order of the Type
// enum.
const TipKind &tipKind(qint64 type)
{
    static const TipKind kinds[] = {
        { "登录后才能使用", "Images/bv_sh_lock.png", "登录" },
        { "暂时没有数据,请稍候重试", "Images/bv_loading_empty.png", "刷新看看" },
        { "未连接到网络,请稍候重试", "Images/bv_loading_fail.png", "刷新看看" },
        { "你已被禁用此功能", "Images/black_tip_pander.png", "" },
    };
    return kinds[type];
}

} // namespace

BVTipView::BVTipView(const QRectF &frame, qint64 type, const QColor &themeColor, Callback callback)
    : LoadStateView(frame, themeColor), m_btnClick(std::move(callback))
{
    setActionHandler([this] { btnClick(); });
    showByType(type);
}

void BVTipView::showByType(qint64 type)
{
    setHidden(false);
    btnOperation()->setHidden(false);
    m_type = type;
    // An out-of-range type still shows the view, but keeps whatever picture, text and button were
    // there before.
    if (type >= LoginNeeded && type <= Forbidden) {
        const TipKind &kind = tipKind(type);
        setMessage(QString::fromUtf8(kind.text));
        setPicture(ui::Image::fromFile(platform::Paths::packageFile(QString::fromUtf8(kind.image))));
        // The forbidden kind has no button title and hides its button, so the tip cannot be
        // dismissed from itself.
        if (type == Forbidden)
            btnOperation()->setHidden(true);
        else
            btnOperation()->setTitle(QString::fromUtf8(kind.button), ui::ControlStateNormal);
    }
    setNeedsLayout();
    layoutIfNeeded();
}

void BVTipView::btnClick()
{
    if (!m_btnClick)
        return;
    // Hidden before the callback runs, so the callback can show the tip again, for example with
    // another type.
    setHidden(true);
    m_btnClick(this, m_type);
}
