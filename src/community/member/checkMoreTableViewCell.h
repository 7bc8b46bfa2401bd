#pragma once

#include "community/member/TimelineEntryCell.h"

#include <QtCore/QString>

// One entry of a member's posts, comments or likes: a date column ("month-day", blank when the
// list leaves it out), then the entry (TimelineEntryCell).
class checkMoreTableViewCell : public TimelineEntryCell {
    Q_OBJECT
public:
    // What a row shows, worked out once for its fill and its height.
    struct Layout {
        Kind kind { Kind::None };
        double textHeight { 0 };
        double rowHeight { 0 };
    };
    static Layout layoutFor(const userCenterData &entry, const QString &type);

    checkMoreTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Subtitle,
                           const QString &reuseIdentifier = QString());

    QString className() const override { return QStringLiteral("checkMoreTableViewCell"); }

    // `type`: "seekhelp", "comment" or "joint". The date is the given month and day when both
    // are set, else the entry's own when both are set, else blank.
    void loadUserCenterCellDataWithModel(const userCenterData &entry, const QString &month, const QString &day,
                                         const QString &type);
    static double heightForUserCenterCellWithModel(const userCenterData &entry, const QString &type);
};
