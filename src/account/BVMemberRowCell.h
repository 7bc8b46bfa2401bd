#pragma once

#include "widgets/BVBaseTableViewCell.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>

// A member's row 60 high in the member lists (fans, friends): a round 40-point avatar (the
// "sqHead" stand-in until the picture comes), the name centred beside it, "互粉" on the right
// when the two follow each other, and a separator at the foot.
class BVMemberRowCell : public BVBaseTableViewCell {
    Q_OBJECT
public:
    BVMemberRowCell();
    QString className() const override { return QStringLiteral("BVMemberRowCell"); }

    static double getAvatarSize() { return 40; }
    static QString getId(const QVariant &) { return QStringLiteral("cell"); }
    static double getHeight(const QVariant &) { return 60; }
    // Whether a member shows "互粉": both flags true, or a null friendship; a missing one hides it.
    static bool showsMutual(const QJsonObject &member);

    ui::ImageView *ivAvatar() const { return m_ivAvatar.data(); }
    ui::Label *laNickName() const { return m_laNickName.data(); }
    ui::Label *laRelation() const { return m_laRelation.data(); }

protected:
    // The name under `nameKey`, "互粉" by showsMutual and the avatar back to its stand-in; the
    // row loads the member's picture itself.
    void showMember(const QJsonObject &member, const QString &nameKey);

    QPointer<ui::ImageView> m_ivAvatar;
    QPointer<ui::Label> m_laNickName;
    QPointer<ui::Label> m_laRelation;
    QString m_avatarUrl;
};
