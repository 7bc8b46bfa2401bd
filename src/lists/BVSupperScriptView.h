/*
 * Declares the corner badge view and the delegate interface it reports to. A badge parses its id,
 * placement (parent number, corner position, margins, scales) and text style from a style
 * dictionary. For each item it tells the delegate whether it filled (shown) or cleared
 * (collapsed), and the delegate adjusts the layout rules. The delegate is held in a WeakSlot and
 * checked before each call.
 */
#pragma once

#include "platform/runtime/WeakSlot.h"
#include "platform/views/View.h"

#include <QtCore/QJsonObject>

namespace ui {
class ImageView;
class Label;
}
class BVSupperScriptView;

// Implemented by whoever owns a badge's layout rules; the badge calls exactly one of the two
// methods each time an item is loaded, when a delegate is set.
class BVSupperScriptViewDelegate : public platform::WeakAnchor {
public:
    virtual ~BVSupperScriptViewDelegate() = default;
    // Called when the badge hides for an item, after its label has been emptied.
    virtual void supperScriptViewDidClearConstraintsConstant(BVSupperScriptView *view) = 0;
    // Called when the badge shows for an item, before its text is set.
    virtual void supperScriptViewDidFillConstraintsConstant(BVSupperScriptView *view) = 0;
};

// One corner badge: a packaged icon as its background and a text over it.
class BVSupperScriptView : public ui::View {
    Q_OBJECT
public:
    BVSupperScriptView();
    QString className() const override { return QStringLiteral("BVSupperScriptView"); }

    BVSupperScriptViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(BVSupperScriptViewDelegate *delegate) { m_delegate = delegate; }
    quint64 supperScriptType() const { return m_type; }
    // The absolute values of the style's onFather and position, set by configureLayout.
    int parent() const { return m_parent; }
    int position() const { return m_position; }
    double marginTop() const { return m_marginTop; }
    double marginLeft() const { return m_marginLeft; }
    double marginBottom() const { return m_marginBottom; }
    double marginRight() const { return m_marginRight; }
    double fatherScale() const { return m_fatherScale; }
    double hwScale() const { return m_hwScale; }
    ui::ImageView *imgvIcon() const { return m_icon; }
    ui::Label *lblText() const { return m_label; }
    QJsonObject attributes() const { return m_attributes; }
    // The signed id as decimal text, compared literally with each entry of an item's
    // superscript_ids.
    QString ssId() const { return m_ssId; }
    // Positions 1 to 4 are corners; anything else centres the badge.
    bool isCentred() const { return m_position < 1 || m_position > 4; }

    void updateSupperScriptLayoutWithType(quint64 type, const QJsonValue &config);
    void configureLayout();
    void loadSupperScriptData(const QJsonObject &item);
    void resetToInitalPlace();
    void layoutSubviews() override;

private:
    platform::WeakSlot<BVSupperScriptViewDelegate> m_delegate;
    quint64 m_type { 0 };
    int m_parent { 0 };
    int m_position { 0 };
    double m_marginTop { 0 };
    double m_marginLeft { 0 };
    double m_marginBottom { 0 };
    double m_marginRight { 0 };
    double m_fatherScale { 0 };
    double m_hwScale { 0 };
    // Created in the constructor and added as subviews there, so both are set for the badge's
    // whole life.
    ui::ImageView *m_icon;
    ui::Label *m_label;
    QJsonObject m_attributes;
    QString m_ssId;
};
