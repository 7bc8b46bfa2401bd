#pragma once

#include "platform/tables/IndexPath.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>

// What a tap on a menu row performs: the name of one of the owning screen's actions, looked up
// in that screen's own fixed table (a name the table lacks performs nothing), or a callable the
// owner set directly.
struct BVSettingSelector {
    QString name;
    std::function<void(const ui::IndexPath &indexPath)> call;

    BVSettingSelector() = default;
    BVSettingSelector(const QString &actionName) : name(actionName) {}
    BVSettingSelector(const char *actionName) : name(QString::fromUtf8(actionName)) {}
    template <class F, std::enable_if_t<std::is_invocable_v<F &, const ui::IndexPath &>, int> = 0>
    BVSettingSelector(F f) : call(std::move(f))
    {
    }

    explicit operator bool() const { return !name.isEmpty() || bool(call); }
    void operator()(const ui::IndexPath &indexPath) const
    {
        if (call)
            call(indexPath);
    }
};

// An owning screen's fixed table of row actions by name.
using BVSettingActions = QHash<QString, std::function<void(const ui::IndexPath &indexPath)>>;

// A table of a screen's own actions that take no index path:
//     m_actions = bindSettingActions(this, { { QStringLiteral("avatar"), &Screen::avatar }, ... });
template <class Screen>
BVSettingActions bindSettingActions(Screen *screen, std::initializer_list<std::pair<QString, void (Screen::*)()>> actions)
{
    BVSettingActions table;
    for (const auto &[name, action] : actions)
        table.insert(name, [screen, action](const ui::IndexPath &) { (screen->*action)(); });
    return table;
}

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

    int cellType { Arrow }; // 0 draws like PlainValue
    QString key;      // the owner's name for the row; the kit never reads it
    QString icon;     // package image; empty hides the icon
    QString label;
    QString subLabel; // grey text right after the title; empty hides it
    QString value;
    QString defValue; // placeholder picture of an ImageValue row
    bool showTip { false }; // the red dot after the title
    bool switchOn { false };
    // What the owning screen performs when the row is tapped.
    BVSettingSelector selector;
};

using BVSettingItem = std::shared_ptr<BVSettingItemModel>;
