/*
 * Builds shared menu rows: both factories fill every field of a new cellInfo, and keep the target
 * and the screen as guarded pointers.
 */
#include "share/cellInfo.h"

#include "platform/navigation/ViewController.h"
#include "platform/views/View.h"

std::shared_ptr<cellInfo> cellInfo::info(const QString &title, QObject *target, Action sel,
                                         ui::ViewController *viewController)
{
    // The short form passes an empty QVariant as userInfo.
    return info(title, target, std::move(sel), viewController, QVariant());
}

std::shared_ptr<cellInfo> cellInfo::info(const QString &title, QObject *target, Action sel,
                                         ui::ViewController *viewController, const QVariant &userInfo)
{
    auto row = std::make_shared<cellInfo>();
    row->title = title;
    row->target = target;
    row->sel = std::move(sel);
    row->viewController = viewController;
    row->userInfo = userInfo;
    return row;
}
