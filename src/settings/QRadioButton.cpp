/*
 * Groups radio buttons by id in a process-wide registry of non-owning pointers. Each constructor
 * adds its button and each destructor removes it. A tap calls radioBtnChecked, which ignores an
 * already checked button. Both radioBtnChecked and setChecked(true) uncheck the other group
 * members and then tell the delegate. Unchecking, including the unchecking of the others, never
 * notifies.
 */
#include "settings/QRadioButton.h"

#include "shell/QBCommonViewController.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/runtime/Scheduler.h"

namespace report {
namespace {

// Group id to its buttons. Touched only on the main thread.
QHash<QString, QList<QRadioButton *>> &groupRadioDic()
{
    static QHash<QString, QList<QRadioButton *>> registry;
    return registry;
}

ui::Image packageImage(const QString &name)
{
    return TopBar::packagedImage(name);
}

} // namespace

QRadioButton::QRadioButton(QRadioButtonDelegate *delegate, const QString &groupId)
    : m_groupId(groupId), m_delegate(delegate)
{
    addToGroup();
    setImage(packageImage(QStringLiteral("bv_icon_uncheck.png")), ui::ControlStateNormal);
    setImage(packageImage(QStringLiteral("bv_icon_checked.png")), ui::ControlStateSelected);
    // The tap handler runs only the checking path, so a tap can never uncheck.
    onTouchUpInside = [this] { radioBtnChecked(); };
}

QRadioButton::~QRadioButton()
{
    removeFromGroup();
}

QList<QRadioButton *> QRadioButton::group(const QString &groupId)
{
    return groupRadioDic().value(groupId);
}

void QRadioButton::addToGroup()
{
    // operator[] creates the group's list on first use.
    groupRadioDic()[m_groupId].append(this);
}

void QRadioButton::removeFromGroup()
{
    auto &registry = groupRadioDic();
    auto found = registry.find(m_groupId);
    if (found == registry.end())
        return;
    found->removeAll(this);
    // A group left empty is erased, and group() then returns an empty list for it.
    if (found->isEmpty())
        registry.erase(found);
}

void QRadioButton::uncheckOtherRadios()
{
    // group() returns a copy of the list, so the loop is unaffected by changes to the registry
    // made during it.
    for (QRadioButton *other : group(m_groupId)) {
        if (other != this && other->checked())
            other->setChecked(false);
    }
}

void QRadioButton::notifyDelegate()
{
    // Nothing is called when the weak slot yields null.
    if (QRadioButtonDelegate *delegate = m_delegate)
        delegate->didSelectedRadioButton(this, m_groupId);
}

void QRadioButton::radioBtnChecked()
{
    // A second tap on the checked button neither repeats the unchecking nor notifies.
    if (m_checked)
        return;
    setSelected(true);
    m_checked = true;
    uncheckOtherRadios();
    notifyDelegate();
}

void QRadioButton::setChecked(bool checked)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    setSelected(checked);
    if (checked) {
        uncheckOtherRadios();
        notifyDelegate();
    }
}

QRectF QRadioButton::imageRectForContentRect(const QRectF &contentRect) const
{
    // The image sits at the left, centred vertically: a 30-high content rect puts it at y 7.
    return QRectF(0, (contentRect.height() - kImageSide) / 2, kImageSide, kImageSide);
}

QRectF QRadioButton::titleRectForContentRect(const QRectF &contentRect) const
{
    // The title starts 21 points in, 16 for the image plus 5 of gap, and runs to the right edge.
    return QRectF(kTitleX, 0, contentRect.width() - kTitleX, contentRect.height());
}

void QRadioButton::layoutSubviews()
{
    ui::Button::layoutSubviews();
    // The whole bounds serve as the content rect for both frames.
    const QRectF content = bounds();
    if (imageView())
        imageView()->setFrame(imageRectForContentRect(content));
    if (titleLabel()) {
        titleLabel()->setFrame(titleRectForContentRect(content));
        titleLabel()->setTextAlignment(ui::TextAlignment::Left);
    }
}

} // namespace report
