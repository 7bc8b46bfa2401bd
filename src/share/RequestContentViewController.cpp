/*
 * A table screen that answers a QQ content request: one row per requested message, labelled by its
 * kind. Tapping a row collects content, text through a PopupTextEditor and images or videos
 * through the photo library picker, and writes it into that row's message in m_dataSource. The row
 * index travels as a tag on the editor or on the picker's view and is range-checked when the
 * result comes back. The right bar button's cancle sends every message back with the request's seq
 * through QQApiInterface and closes the screen only when sending succeeds.
 */
#include "share/RequestContentViewController.h"

#include "share/PopupTextEditor.h"

#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/navigation/BarButtonItem.h"
#include "platform/navigation/NavigationItem.h"
#include "platform/overlays/AlertView.h"
#include "platform/runtime/Guard.h"
#include "platform/tables/TableViewCell.h"
#include "platform/text/Font.h"

#include <QtCore/QBuffer>

namespace {

using platform::vendor::QQContentMessage;

const QString kCellIdentifier = QStringLiteral("cell");
constexpr double kBarsHeight = 64;

void showAlert(const QString &title, const QString &message, const QString &button,
               const QStringList &others = {}, ui::AlertView::Callback callback = {})
{
    ui::AlertView::present(title, message, button, others, std::move(callback));
}

QByteArray jpegOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Saved at full quality; a null image or a failed save leaves the bytes empty.
    image.save(&buffer, "JPEG", 100);
    return bytes;
}

} // namespace

RequestContentViewController::RequestContentViewController(ui::TableViewStyle style)
    : m_style(style)
{
}

RequestContentViewController::~RequestContentViewController() = default;

QString RequestContentViewController::titleForKind(int kind)
{
    switch (kind) {
    case QQContentMessage::Text:
        return QStringLiteral("获取一段文字");
    case QQContentMessage::Image:
        return QStringLiteral("获取一张图片");
    case QQContentMessage::Audio:
        return QStringLiteral("获取一段音频");
    case QQContentMessage::Video:
        return QStringLiteral("获取一段视频");
    case QQContentMessage::ImageOrVideo:
        return QStringLiteral("获取照片或视频");
    default:
        // Any other kind gives an empty title, shown as a blank row.
        return QString();
    }
}

void RequestContentViewController::setDataSource(const QList<QQContentMessage> &messages)
{
    m_dataSource = messages;
    // Before loadView has made the table the list is only kept; the table reads it when it first
    // loads.
    if (m_tableView)
        m_tableView->reloadData();
}

void RequestContentViewController::loadView()
{
    const QSizeF screen = platform::Device::current().screenSize();
    auto *table = new ui::TableView(QRectF(QPointF(0, 0), screen), m_style);
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableView = table;
    // The table itself is the root view, so it lies under the status and navigation bars.
    setView(table);
}

void RequestContentViewController::viewDidLoad()
{
    // The rows start below the status bar and the navigation bar that cover the table.
    if (m_tableView && navigationController()) {
        ui::EdgeInsets insets;
        insets.top = kBarsHeight;
        m_tableView->setContentInset(insets);
        // The offset of -64 puts the first row right under the bars at the start, matching the
        // inset.
        m_tableView->setContentOffset(QPointF(0, -kBarsHeight));
    }
    // The right button, titled kBackTitle, sends the response rather than only closing.
    navigationItem()->setRightBarButtonItem(
        new ui::BarButtonItem(kBackTitle, platform::guard(this, [this] { cancle(); })));
}

int RequestContentViewController::numberOfSections(ui::TableView &tableView)
{
    Q_UNUSED(tableView);
    return 1;
}

int RequestContentViewController::numberOfRows(ui::TableView &tableView, int section)
{
    Q_UNUSED(tableView);
    Q_UNUSED(section);
    return int(m_dataSource.size());
}

ui::TableViewCell *RequestContentViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = tableView.dequeueReusableCell(kCellIdentifier);
    if (!cell)
        cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, kCellIdentifier);
    const int row = indexPath.row;
    // A row outside the list gets blank text instead of reading past its end.
    cell->textLabel()->setText(row >= 0 && row < m_dataSource.size() ? titleForKind(m_dataSource[row].kind) : QString());
    cell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
    cell->textLabel()->setFont(ui::Font::systemFont(20));
    return cell;
}

void RequestContentViewController::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    tableView.deselectRow(indexPath, true);
    const int row = indexPath.row;
    if (row < 0 || row >= m_dataSource.size())
        return;
    switch (m_dataSource[row].kind) {
    case QQContentMessage::Text:
        editText(row);
        break;
    case QQContentMessage::Image:
        popImagePickerController(row, ui::ImagePickerController::MediaTypeImage);
        break;
    case QQContentMessage::Audio:
        // Audio rows only show the notice; nothing is stored in the message.
        showAlert(QStringLiteral("提示"), QStringLiteral("音频还未开放，尽情期待"), QStringLiteral("cancel"));
        break;
    case QQContentMessage::Video:
        popImagePickerController(row, ui::ImagePickerController::MediaTypeMovie);
        break;
    case QQContentMessage::ImageOrVideo: {
        // The choice continues in the alert's answer; nothing waits for it.
        ui::AlertView::present(QStringLiteral("选择类型"), QStringLiteral("请选择要上传的类型"), QString(),
                               { QStringLiteral("图片"), QStringLiteral("视频") },
                               platform::guard(this, [this, row](int index) {
                                   if (index == 0)
                                       popImagePickerController(row, ui::ImagePickerController::MediaTypeImage);
                                   else if (index == 1)
                                       popImagePickerController(row, ui::ImagePickerController::MediaTypeMovie);
                               }),
                               [](ui::AlertView &alert) { alert.setTag(kTypeAlertTag); });
        break;
    }
    default:
        break;
    }
}

void RequestContentViewController::editText(int row)
{
    // Only one editor is open at a time: closing the old one runs its didClose, which stores its
    // text in its own row.
    if (m_editor)
        m_editor->close();
    auto *editor = new PopupTextEditor(kPlaceholder, kTextLimit);
    editor->setTag(row);
    // The editor opens with this text already in it, cut to kTextLimit by setText.
    editor->setText(QStringLiteral("zu在这里写内容"));
    editor->didClose = platform::guard(this, [this](PopupTextEditor &closed, const QString &finalText) {
        const int at = closed.tag();
        // The tag is checked again because setDataSource may have replaced the list while the
        // editor was open.
        if (at < 0 || at >= m_dataSource.size())
            return;
        m_dataSource[at].text = finalText;
        showAlert(QStringLiteral("文字"), finalText, QStringLiteral("了解"));
    });
    m_editor = editor;
    editor->showInView(view());
}

void RequestContentViewController::popImagePickerController(int row, const QString &mediaType)
{
    auto *picker = new ui::ImagePickerController();
    // Without a photo library the picker keeps its default source and media types.
    if (ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::PhotoLibrary)) {
        picker->setSourceType(ui::ImagePickerSourceType::PhotoLibrary);
        picker->setMediaTypes({ mediaType });
    }
    picker->setDelegate(this);
    // The row rides on the picker view's tag and is read back in didFinishPickingMedia.
    picker->view()->setTag(row);
    presentViewController(picker, true);
}

bool RequestContentViewController::didFinishPickingMedia(ui::ImagePickerController &picker,
                                                         const ui::ImagePickerMediaInfo &info)
{
    const int row = picker.view()->tag();
    if (row >= 0 && row < m_dataSource.size()) {
        QQContentMessage &message = m_dataSource[row];
        if (info.mediaType == ui::ImagePickerController::MediaTypeImage) {
            // The image is stored as full-quality JPEG only for Image and ImageOrVideo rows; any
            // other row still gets the success alert but keeps its data.
            if (message.kind == QQContentMessage::Image || message.kind == QQContentMessage::ImageOrVideo)
                message.imageData = jpegOf(info.originalImage.image());
            showAlert(QStringLiteral("图片"), QStringLiteral("图片获取成功"), QStringLiteral("了解"));
        } else if (info.mediaType == ui::ImagePickerController::MediaTypeMovie) {
            // The reference URL's text goes to url for a Video row, clearing its preview, or to
            // videoUrl for an ImageOrVideo row; other rows keep theirs, though the alert still
            // shows the address.
            const QString urlText = info.referenceURL.toString();
            // The preview comes from a thumbnail request of the player that nothing waits for:
            // it stays empty.
            if (message.kind == QQContentMessage::Video) {
                message.url = urlText;
                message.previewImageData.clear();
            } else if (message.kind == QQContentMessage::ImageOrVideo) {
                message.videoUrl = urlText;
            }
            showAlert(QStringLiteral("视频URL"), urlText, QStringLiteral("了解"));
        }
    }
    // The picker is dismissed whether or not the row was still in range.
    picker.dismissViewController(true);
    return true;
}

bool RequestContentViewController::didFinishPickingImage(ui::ImagePickerController &picker, const ui::Image &image,
                                                         const ui::ImagePickerMediaInfo &editingInfo)
{
    // This path only dismisses the picker; the content is stored by didFinishPickingMedia.
    Q_UNUSED(image);
    Q_UNUSED(editingInfo);
    picker.dismissViewController(true);
    return true;
}

bool RequestContentViewController::didCancel(ui::ImagePickerController &picker)
{
    picker.dismissViewController(true);
    return true;
}

void RequestContentViewController::cancle()
{
    platform::vendor::QQContentResponse response;
    // The response echoes the request's seq and carries every message as it stands, rows never
    // filled included.
    response.seq = m_req.seq;
    response.messages = m_dataSource;
    const int result = platform::vendor::QQApiInterface::sendResp(response);
    // Only a Sent result closes the screen; on failure it stays open under an alert naming the
    // cause.
    if (result == platform::vendor::QQApiInterface::Sent) {
        dismissViewController(true);
        return;
    }
    QString text;
    switch (result) {
    case platform::vendor::QQApiInterface::QQNotInstalled:
        text = QStringLiteral("腾讯APP未安装");
        break;
    case platform::vendor::QQApiInterface::ApiNotSupported:
        text = QStringLiteral("腾讯APP不支持SDK");
        break;
    // Any other result code counts as an unknown error.
    default:
        text = QStringLiteral("未知错误");
        break;
    }
    showAlert(QStringLiteral("error"), text, QStringLiteral("退出"));
}
