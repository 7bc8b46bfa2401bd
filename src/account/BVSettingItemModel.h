#pragma once

#include "platform/IndexPath.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

// One row of a menu: its kind, icon, title, value and what a tap on it does. A missing row (a
// null pointer in a list of rows) stands for a group divider.
struct BVSettingItemModel {
    enum CellType : int {
        PlainValue = 10000, // the value as text on the right
        Arrow = 10001,      // an arrow on the right (and the value, when there is one)
        ImageValue = 10002, // the value is the address of a picture shown on the right
        Switch = 10003,     // a switch; a tap on the row toggles it
        ActionButton = 10004, // a red button with white text
    };

    int cellType { Arrow };
    QString icon;     // package image; empty hides the icon
    QString label;
    QString value;
    QString defValue; // placeholder picture of an ImageValue row
    bool switchOn { false };
    // What the owning screen performs when the row is tapped.
    std::function<void(const ui::IndexPath &indexPath)> selector;
};

using BVSettingItem = std::shared_ptr<BVSettingItemModel>;
