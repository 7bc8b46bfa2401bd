#pragma once

#include "platform/controls/Button.h"
#include "platform/runtime/WeakSlot.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>

// The radio buttons of the report form. They live in this namespace because Qt Widgets has a
// class of the same name in the global one.
namespace report {

class QRadioButton;

// Told when a person checks a radio button of a group.
class QRadioButtonDelegate : public platform::WeakAnchor {
public:
    virtual ~QRadioButtonDelegate() = default;
    virtual void didSelectedRadioButton(QRadioButton *radio, const QString &groupId) = 0;
};

// A button with an unchecked and a checked image (16 x 16, left of the title) that belongs to a
// group: checking one unchecks the others of its group. A tap on a checked button changes
// nothing, so a choice can be changed but never cleared by a person.
class QRadioButton : public ui::Button {
    Q_OBJECT
public:
    static constexpr double kImageSide = 16;
    static constexpr double kTitleX = 21;

    QRadioButton(QRadioButtonDelegate *delegate, const QString &groupId);
    ~QRadioButton() override;

    QString className() const override { return QStringLiteral("QRadioButton"); }

    QString groupId() const { return m_groupId; }
    bool checked() const { return m_checked; }
    void setChecked(bool checked);
    QRadioButtonDelegate *delegate() const { return m_delegate; }
    void setDelegate(QRadioButtonDelegate *delegate) { m_delegate = delegate; }

    // The buttons of a group, in the order they joined it (the registry does not own them).
    static QList<QRadioButton *> group(const QString &groupId);

    void layoutSubviews() override;
    QRectF imageRectForContentRect(const QRectF &contentRect) const;
    QRectF titleRectForContentRect(const QRectF &contentRect) const;

private:
    void addToGroup();
    void removeFromGroup();
    void uncheckOtherRadios();
    void radioBtnChecked();
    void notifyDelegate();

    QString m_groupId;
    bool m_checked { false };
    platform::WeakSlot<QRadioButtonDelegate> m_delegate;
};

} // namespace report
