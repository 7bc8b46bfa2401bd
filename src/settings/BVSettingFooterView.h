#pragma once

#include "widgets/BVBaseTableViewCell.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/runtime/WeakSlot.h"

#include <QtCore/QPointer>

class BVSettingFooterView;

// Told when the footer's attribution is tapped.
class BVSettingFooterViewDelegate : public platform::WeakAnchor {
public:
    virtual ~BVSettingFooterViewDelegate() = default;
    virtual void settingFooterView(BVSettingFooterView *footer, bool showReport) = 0;
};

// The footer of the alternative settings screen: the version line and the platform attribution
// button, which opens the copyright statement with its report box.
class BVSettingFooterView : public BVBaseTableViewCell {
    Q_OBJECT
public:
    static constexpr double kHeight = 100;

    BVSettingFooterView();
    ~BVSettingFooterView() override;

    static QString getId(const QVariant &) { return QStringLiteral("footer"); }
    static double getHeight(const QVariant &) { return kHeight; }
    // The item is ignored; connects the attribution button.
    void setData(const QVariant &item) override;
    // The button's action: forwards to the delegate.
    void settingFooterView(BVSettingFooterView *footer, bool showReport);

    BVSettingFooterViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(BVSettingFooterViewDelegate *delegate) { m_delegate = delegate; }
    ui::Label *versionLabel() const { return m_versionLabel.data(); }
    ui::Button *btnBrimvale() const { return m_btnBrimvale.data(); }

private:
    platform::WeakSlot<BVSettingFooterViewDelegate> m_delegate;
    QPointer<ui::Label> m_versionLabel;
    QPointer<ui::Button> m_btnBrimvale;
};
