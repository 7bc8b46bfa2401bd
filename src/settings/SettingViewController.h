#pragma once

#include "settings/SettingsKit.h"

#include "shell/QBCommonViewController.h"
#include "shell/ScreenInterfaces.h"

#include "core/net/RequestHandle.h"

#include "platform/controls/Label.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/tables/TableView.h"
#include "platform/text/TextView.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace ui {
class Button;
class HUD;
class ImageView;
} // namespace ui

// The settings screen: a table of menu rows in five sections, chosen by the build kind, the
// package's guide images and the configuration's switches. From it the member sees and clears
// the caches, checks for a new version, sees the home city's weather and opens the favourites,
// backgrounds, guide, about page, feedback, recommendation, QR code and rating; the version row
// opens the statement box, whose text goes to the content server as a report.
//
// A scale below 1 selects a narrow layout with a user header in place of the top bar.
class SettingViewController : public QBCommonViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
    Q_OBJECT
public:
    using Item = QMap<QString, QString>;

    static constexpr double kImageHeight = 150;
    static constexpr double kClearSeconds = 2.0;
    static constexpr double kVersionDelay = 1.5;
    static constexpr double kHintSeconds = 0.8;
    static inline const QString kAttribution = QStringLiteral("基于 Brimvale v1 b19950");
    static inline const QString kCellIdentifier = QStringLiteral("CellForNewsxxx");

    explicit SettingViewController(double viewScale = 1.0);
    explicit SettingViewController(const ViewScaleScreen &scale) : SettingViewController(scale.viewScale) {}
    ~SettingViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    double viewScale() const { return m_viewScale; }
    bool hasGuidence() const { return m_hasGuidence; }
    bool hasUserLogin() const { return m_hasUserLogin; }
    bool buttonClick() const { return m_buttonClick; }
    // The item keys of each section, in order.
    QList<QStringList> sectionKeys() const;
    QList<QList<Item>> sectionDataArray() const { return m_sectionDataArray; }
    ui::TableView *setTableView() const { return m_setTableView.data(); }
    ui::Label *sizeLabel() const { return m_sizeLabel.data(); }
    ui::Label *cityNameLabel() const { return m_cityNameLabel.data(); }
    ui::Label *weatherLabel() const { return m_weatherLabel.data(); }
    ui::Label *versionLabel() const { return m_versionLabel.data(); }
    ui::Label *attributionLabel() const { return m_attributionLabel.data(); }
    ui::Button *jobaoActionBgView() const { return m_box.dim.data(); }
    ui::View *jobaoActionView() const { return m_box.box.data(); }
    ui::Label *infoLabel() const { return m_box.info.data(); }
    ui::TextView *jubaoTextView() const { return m_box.text.data(); }
    ui::Button *submitButton() const { return m_box.submit.data(); }
    ui::Button *cancelButton() const { return m_box.cancel.data(); }
    ui::HUD *loadingHUD() const { return m_loadingHUD.data(); }

    // Table
    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForHeader(ui::TableView &tableView, int section) override;
    ui::View *viewForHeader(ui::TableView &tableView, int section) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void scrollViewDidScroll(ui::ScrollView &scrollView) override;

    // Row actions.
    void clearCache();
    void checkVersion();
    void scoreAboutUs();
    void recommendToFriend();
    void showQrcode();
    void showMoreActionView();

    // Statement box.
    void hiddenMoreActionView();
    void sendButtonClick();
    void cancelButtonClick();
    void sendJuBaoToService();
    void refreshBrimvaleCopyrightInfo();
    void boxKeyboardWillShow(const platform::Notification &notification);
    void boxKeyboardWillHide(const platform::Notification &notification);

    void loadWeatherInfo();
    void configureAndRefreshUserLoginView();
    void updateImg();

    // The item descriptor of a key; empty for an unknown key.
    static Item getMoudleId(const QString &key);
    // The version row's first line.
    static QString versionText();
    // The statement of the box.
    static QString statementText();
    // The store rating page's address.
    static QString ratingAddress();

private:
    void dropVersionCheck();
    void getAllGuideImage();
    void getSectionData();
    void configureMoreActionView();
    void userLogIn();
    void showGuide();
    void finishClearing(const QStringList &left);

    double m_viewScale;
    double m_imageWidth { 0 };
    bool m_hasGuidence { false };
    bool m_hasUserLogin { false };
    bool m_buttonClick { false };
    bool m_clearingShown { false };
    QList<QList<Item>> m_sectionDataArray;
    QPointer<ui::TableView> m_setTableView;
    QPointer<ui::Label> m_sizeLabel;
    QPointer<ui::Label> m_cityNameLabel;
    QPointer<ui::Label> m_weatherLabel;
    QPointer<ui::Label> m_versionLabel;
    QPointer<ui::Label> m_attributionLabel;
    QPointer<ui::ImageView> m_userBgView;
    QPointer<ui::Button> m_userLogoImage;
    QPointer<ui::Label> m_userTitleLab;
    settingskit::StatementBox m_box;
    QPointer<ui::HUD> m_loadingHUD;
    platform::ObserverToken m_weatherObserver;
    platform::ObserverToken m_boxShowObserver;
    platform::ObserverToken m_boxHideObserver;
    RequestHandle m_reportRequest;
    RequestHandle m_versionRequest;
    // The HUD of the version check on its way.
    QPointer<ui::HUD> m_versionHUD;
};
