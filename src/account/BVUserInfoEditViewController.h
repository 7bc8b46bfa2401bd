#pragma once

#include "shell/QBCommonViewController.h"
#include "platform/text/TextView.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QVariantMap>

// One text field of the member's own profile ("signature", "interest", ...) in a multi-line box,
// sent as a member edit under its field name by the top bar's "修改" button.
class BVUserInfoEditViewController : public QBCommonViewController {
    Q_OBJECT
public:
    BVUserInfoEditViewController(const QString &key, const QString &defaultValue)
        : m_key(key), m_defaultValue(defaultValue)
    {
    }
    static BVUserInfoEditViewController *initWithData(const QString &key, const QString &defaultValue)
    {
        return new BVUserInfoEditViewController(key, defaultValue);
    }

    QString key() const { return m_key; }
    QString defaultValue() const { return m_defaultValue; }
    ui::TextView *editText() const { return m_editText.data(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void didTopRightButtonTouched(ui::Button *sender) override;
    void updateUserInfo(const QJsonObject &fields, const QVariantMap &fileParams = {});

private:
    const QString m_key;
    const QString m_defaultValue;
    QPointer<ui::TextView> m_editText;
};
