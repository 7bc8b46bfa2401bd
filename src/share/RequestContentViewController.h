#pragma once

#include "share/PopupTextEditor.h"

#include "platform/navigation/ViewController.h"
#include "platform/tables/TableView.h"
#include "platform/vendor/ImagePickerController.h"
#include "platform/vendor/TencentApi.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

// The screen that answers the QQ app's content request: one row per message QQ asked for
// ("获取一段文字", "获取一张图片", ...). A row fills its message (a text in a popup editor, a
// picture or a video from the image picker); "返回腾讯APP" hands the filled messages back to QQ.
class RequestContentViewController : public ui::ViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ui::ImagePickerControllerDelegate {
    Q_OBJECT
public:
    explicit RequestContentViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    ~RequestContentViewController() override;

    platform::vendor::QQContentRequest req() const { return m_req; }
    void setReq(const platform::vendor::QQContentRequest &request) { m_req = request; }
    QList<platform::vendor::QQContentMessage> dataSource() const { return m_dataSource; }
    // Also reloads the table.
    void setDataSource(const QList<platform::vendor::QQContentMessage> &messages);
    ui::TableView *tableView() const { return m_tableView.data(); }
    PopupTextEditor *textEditor() const { return m_editor.data(); }

    void loadView() override;
    void viewDidLoad() override;

    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    bool didFinishPickingMedia(ui::ImagePickerController &picker, const ui::ImagePickerMediaInfo &info) override;
    bool didFinishPickingImage(ui::ImagePickerController &picker, const ui::Image &image,
                               const ui::ImagePickerMediaInfo &editingInfo) override;
    bool didCancel(ui::ImagePickerController &picker) override;

    void popImagePickerController(int row, const QString &mediaType);
    // Answers QQ with the filled messages.
    void cancle();

    // The row's text for a message kind ("" for an unknown kind).
    static QString titleForKind(int kind);
    static inline const QString kBackTitle = QStringLiteral("返回腾讯APP");
    static inline const QString kPlaceholder = QStringLiteral("输入文本消息");
    static constexpr int kTextLimit = 4096;
    static constexpr int kTypeAlertTag = 170;

private:
    void editText(int row);

    ui::TableViewStyle m_style;
    platform::vendor::QQContentRequest m_req;
    QList<platform::vendor::QQContentMessage> m_dataSource;
    QPointer<ui::TableView> m_tableView;
    QPointer<PopupTextEditor> m_editor;
};
