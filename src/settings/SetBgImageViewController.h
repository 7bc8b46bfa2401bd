#pragma once

#include "settings/imageModele.h"

#include "shell/QBCommonViewController.h"

#include "core/net/RequestHandle.h"

#include "platform/controls/Button.h"
#include "platform/tables/TableView.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

class KWImageCache;

namespace ui {
class HUD;
class ImageView;
} // namespace ui

// "应用背景管理": the package's default background, the downloaded backgrounds and the content
// server's, three to a row; choosing one that is not on the device downloads it first. The choice
// is the full-size address (or "pelto_defaultbg_key") under the "pelto_currentbg_url" default.
class SetBgImageViewController : public QBCommonViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kChoiceKey = QStringLiteral("pelto_currentbg_url");
    static inline const QString kDefaultMarker = QStringLiteral("pelto_defaultbg_key");
    static inline const QString kTable = QStringLiteral("BGIMAGEDATA_PELTO");
    static inline const QString kFolder = QStringLiteral("PELTOBGIMAGE");
    static constexpr int kFirstTileTag = 2001;
    static constexpr double kRowHeight = 96;

    SetBgImageViewController();
    ~SetBgImageViewController() override;

    void viewDidLoad() override;

    ui::TableView *imageTableView() const { return m_imageTableView.data(); }
    const QList<imageModele> &imageDataArray() const { return m_imageDataArray; }
    const QStringList &localBgImageArray() const { return m_localBgImageArray; }
    ui::Button *defaultBgButton() const { return m_defaultBgButton.data(); }
    ui::ImageView *bgSelectImageTag() const { return m_bgSelectImageTag.data(); }
    ui::HUD *loadingHUD() const { return m_loadingHUD.data(); }
    double itemSize() const { return m_itemSize; }
    // The tile of an entry, when its row is shown.
    ui::Button *tileFor(int index) const;

    void selectDefaultBgImage(ui::Button *sender);
    void selectImage(ui::Button *sender);
    void loadLocalImageBgData();
    static QStringList allLocalBgImageUrl();
    void requestMessageData();
    void pareserData(const QJsonValue &data, QList<imageModele> &target, bool localTag);
    // The folder every cache lookup and download of this screen uses.
    static KWImageCache imageCache();
    QString fullUrl(const imageModele &image);

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForHeader(ui::TableView &tableView, int section) override;
    ui::View *viewForHeader(ui::TableView &tableView, int section) override;

private:
    void markTile(ui::View *tile);
    void loadThumbnail(ui::TableView &tableView, ui::TableViewCell *cell, const ui::IndexPath &indexPath, ui::Button *tile,
                       const QString &url);

    QPointer<ui::TableView> m_imageTableView;
    QList<imageModele> m_imageDataArray;
    QStringList m_localBgImageArray;
    QPointer<ui::Button> m_defaultBgButton;
    QPointer<ui::ImageView> m_bgSelectImageTag;
    QPointer<ui::HUD> m_loadingHUD;
    double m_itemSize { 0 };
    RequestHandle m_request;
};
