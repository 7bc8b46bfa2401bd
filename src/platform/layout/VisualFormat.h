#pragma once

#include "platform/layout/LayoutConstraint.h"

#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <map>
#include <vector>

namespace ui {

class View;

// The visual format language: "H:|-(paddingLeft)-[_imgvIndexPic(80)]-[_lblTitle]-(paddingRight)-|".
//   "H:" / "V:"             horizontal (default) or vertical
//   "|"                     the superview's edge
//   "[name]", "[a][b]"      a view; views written side by side touch
//   "-" between views       the standard space, 8 points (20 to the superview's edge)
//   "-10-", "-(pad)-"       a space of a number or a metric
//   "(>=pad@750)"           predicates: relation (==, >=, <=), a number, a metric or (in a
//                           view's size) another view's name, "@" and a priority; several
//                           separated by commas: "[a(>=50,<=100)]", "[b(==a)]"
// Malformed formats are reported on the console and give no constraints.
class VisualFormat {
public:
    enum Option {
        NoOptions = 0,
        AlignAllLeft = 1 << 0,
        AlignAllRight = 1 << 1,
        AlignAllTop = 1 << 2,
        AlignAllBottom = 1 << 3,
        AlignAllLeading = 1 << 4,
        AlignAllTrailing = 1 << 5,
        AlignAllCenterX = 1 << 6,
        AlignAllCenterY = 1 << 7,
    };
    using Metrics = std::map<QString, double>;
    using Views = std::map<QString, View *>;

    static constexpr double StandardSpacing = 8;
    static constexpr double SuperviewSpacing = 20;

    // The constraints of a format, not yet active.
    static std::vector<LayoutConstraintPtr> constraints(const QString &format, int options, const Metrics &metrics,
                                                        const Views &views);
    static std::vector<LayoutConstraintPtr> constraints(const QString &format, int options,
                                                        const QVariantMap &metrics, const Views &views);
    // Parses the format and installs the constraints on `container` (an ancestor of the views).
    static std::vector<LayoutConstraintPtr> install(View *container, const QString &format, const Metrics &metrics,
                                                    const Views &views, int options = NoOptions);
    static std::vector<LayoutConstraintPtr> install(View *container, const QString &format,
                                                    const QVariantMap &metrics, const Views &views,
                                                    int options = NoOptions);
};

} // namespace ui
