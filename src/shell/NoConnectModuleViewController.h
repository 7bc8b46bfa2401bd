#pragma once

#include "shell/QBCommonViewController.h"

#include "core/config/PlistModuleListModel.h"

// Stands in for a module whose screen this build cannot make: the module's top bar over the
// notice "该模块暂未绑定栏目".
class NoConnectModuleViewController : public QBCommonViewController {
    Q_OBJECT
public:
    static constexpr int kNoticeLabelTag = 7001;

    NoConnectModuleViewController() = default;

    void viewDidLoad() override;

    PlistModuleListModel itemModel() const { return m_itemModel; }
    void setItemModel(const PlistModuleListModel &model) { m_itemModel = model; }

    // The module's tab icons ("module_<id>.png", its "_press" form) and its integer tag.
    static void setTabBarItemImageWithId(const QString &moduleId, ui::ViewController &screen);

private:
    PlistModuleListModel m_itemModel;
};
