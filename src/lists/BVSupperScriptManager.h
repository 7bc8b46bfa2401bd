#pragma once

#include "lists/BVSupperScriptView.h"
#include "platform/layout/LayoutConstraint.h"

#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QMap>

#include <map>

// The corner badges of one list cell: made once from the style's "corners" on the host views
// the cell hands over, then shown, collapsed and retitled for every item.
class BVSupperScriptManager : public BVSupperScriptViewDelegate {
public:
    BVSupperScriptManager() = default;

    bool didSetupConstraints() const { return m_didSetupConstraints; }
    quint64 maxSupperScriptCount() const { return m_maxSupperScriptCount; }
    const QList<BVSupperScriptView *> &supperScripts() const { return m_supperScripts; }
    quint64 type() const { return m_type; }

    // `views`: [picture, panel, content view]; nullptr stands for a slot the cell does not have.
    void loadSupperScriptWithViews(const QList<ui::View *> &views, const QJsonValue &config);
    // Shows the badges whose ids the item's "superscript_ids" lists; collapses the others.
    void loadSupperScriptData(const QJsonObject &item);
    void configureConstraintsAtOnce();
    // The badge before `view` in its corner, or nullptr.
    BVSupperScriptView *lastSuperScript(BVSupperScriptView *view) const;
    QRectF lastSupperScriptFrameInParent(ui::View *parent, quint64 position) const;

    // Whether the badge shows for the current item (a collapsed badge has no width).
    bool isShown(BVSupperScriptView *view) const;
    // How far the shown badges of one corner of a host reach in from that corner's side edge and
    // down from the host's top (for the top corners), for a host `hostWidth` wide, by the same
    // rules as their placement; zero when none shows there.
    struct CornerExtent {
        double reach { 0 };
        double bottom { 0 };
    };
    CornerExtent cornerExtent(int parentNumber, int position, double hostWidth) const;

    void supperScriptViewDidFillConstraintsConstant(BVSupperScriptView *view) override;
    void supperScriptViewDidClearConstraintsConstant(BVSupperScriptView *view) override;

private:
    struct Rules {
        ui::LayoutConstraintPtr width;
        ui::LayoutConstraintPtr zeroWidth;
        ui::LayoutConstraintPtr horizontal;
    };
    double shownDistance(BVSupperScriptView *view) const;

    bool m_didSetupConstraints { false };
    quint64 m_maxSupperScriptCount { 4 };
    QList<BVSupperScriptView *> m_supperScripts;
    // Parent number -> position number -> the badges of that corner in creation order.
    QMap<int, QMap<int, QList<BVSupperScriptView *>>> m_supperScriptsDict;
    quint64 m_type { 0 };
    std::map<BVSupperScriptView *, Rules> m_rules;
};
