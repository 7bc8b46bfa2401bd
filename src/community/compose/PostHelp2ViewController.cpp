/*
 * A post composer built from a rich text editor whose first character is a fixed line break, a
 * keyboard accessory bar, and a sections panel that can stand in for the keyboard. Pictures come
 * from the camera picker, or from MHImagePickerMutilSelector for albums, and are rescaled by the
 * postcompose rules and inserted as attachments. Place follows locating notifications while the
 * place toggle is selected, and keyboard notifications resize the scroll view. Publishing builds a
 * WXExplosiveModel from the text and the attachments sorted by position, hands it to the app
 * delegate's upload, and closes after a delay. An unsent post stored for the module is loaded back
 * when the view loads.
 */
#include "community/compose/PostHelp2ViewController.h"

#include "community/common/CommunityCellKit.h"
#include "community/compose/PostComposeRules.h"
#include "community/common/PostText.h"

#include "shell/AppDelegate.h"
#include "shell/HomeWeatherService.h"
#include "shell/KWNavigationController.h"
#include "shell/Navigator.h"
#include "shell/ScreenRegistry.h"
#include "shell/ScreenInterfaces.h"
#include "shell/UnsentPostStore.h"
#include "shell/WXExplosiveModel.h"

#include "core/common/CommonFun.h"
#include "core/config/UIColorExtend.h"
#include "core/config/UIImageExtend.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/text/Font.h"
#include "platform/text/Keyboard.h"

#include <QtCore/QBuffer>
#include <QtCore/QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

const QColor kTipColour { 0xAA, 0xAA, 0xAA }; // the system's light grey
const QColor kToggleColour { 0xE5, 0xE5, 0xE5 };
const QColor kLocationTextColour { 0x70, 0x70, 0x70 };
const QColor kSectionNameColour { 0x66, 0x66, 0x66 };
const QColor kSectionPanelColour { 0xF3, 0xF3, 0xF3 };
const QColor kRingColour { 0x0A, 0xBC, 0xFC };
const QColor kSectionLabelColour { 0x00, 0x00, 0x00 };
const QString kShowPlace = QStringLiteral("显示位置");
const QString kLocating = QStringLiteral("正在定位...");
const QString kLocatingFailed = QStringLiteral("定位失败...");
const QString kNotOpen = QStringLiteral("该功能暂未开放");

// PNG bytes in memory; the upload form carries one such entry per picture.
QByteArray pngData(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

ui::Button *barButton(const QRectF &frame, const QString &imageName)
{
    auto *button = new ui::Button(frame);
    button->setImage(community::cells::packaged(imageName));
    return button;
}

} // namespace

PostHelp2ViewController::PostHelp2ViewController() = default;

PostHelp2ViewController::~PostHelp2ViewController()
{
    // Cancels any pending reset of the place text so none stays scheduled for this screen.
    m_locationTextReset.cancel();
    // The sections panel belongs to the text view only once it has stood in for the keyboard;
    // a panel never shown is the screen's to free (the text view's hold on it is a weak one).
    delete m_keyBoardMoreActionView.data();
}

// Builds the section list from the route parameters, skipping any entry that is not a JSON object.
// The chosen section id is taken only when it is non-empty.
PostHelp2ViewController::PostHelp2ViewController(const PostComposeScreen &parameters, const ScreenRoute &route)
{
    m_moduleId = route.moduleId.value_or(QString());
    for (const QJsonValue &value : parameters.sections) {
        if (!value.isObject())
            continue;
        sectionModel section;
        section.modelWithDic(value.toObject());
        m_sectionArray.append(section);
    }
    if (!parameters.sectionId.isEmpty())
        m_sectionId = parameters.sectionId;
}

// Wraps the composer in a navigation controller with a hidden bar. Returns null when the registry
// creates no screen for the route or the navigator does not show it.
KWNavigationController *PostHelp2ViewController::present(const ScreenRoute &route, ui::ViewController *from)
{
    std::unique_ptr<ui::ViewController> composer = ScreenRegistry::shared().create(route);
    if (!composer)
        return nullptr;
    auto *carrier = new KWNavigationController(composer.release());
    carrier->setNavigationBarHidden(true);
    if (!Navigator::show(carrier, from, ScreenRoute::Presentation::Present))
        return nullptr;
    return carrier;
}

void PostHelp2ViewController::viewDidLoad()
{
    // The composer keeps its module in moduleId (for the bar's colour) and takes none of the
    // module's top-bar buttons, which the base screen would add for the root of a navigation.
    setIdString(QString());
    QBCommonViewController::viewDidLoad();
    ui::View *root = view();
    root->setBackgroundColor(Qt::white);
    // No place is attached until locating completes while the place toggle is on.
    m_coordinate = WXExplosiveModel::kNoCoordinate;

    configureTopBar();
    topBar().setTitle(QStringLiteral("发表话题"));
    topBar().paint(ModuleChrome::forModule(m_moduleId));
    if (ui::Button *left = topBar().leftButton())
        left->setHidden(false);

    const double width = root->width();
    const double height = root->height();
    // Falls back to 64 points when the top bar has no view.
    const double top = topBar().view() ? topBar().view()->height() : 64;

    // The tip is added before the scroll view, so it sits behind the editor at its first line as a
    // placeholder until something is typed.
    m_tipLabel = new ui::Label(QRectF(10, top + 24, 200, 20));
    m_tipLabel->setBackgroundColor(Qt::transparent);
    m_tipLabel->setFont(ui::Font::systemFont(18));
    m_tipLabel->setTextColor(kTipColour);
    m_tipLabel->setText(QStringLiteral("输入话题内容"));
    root->addSubview(m_tipLabel);

    m_scrollView = new ui::ScrollView(QRectF(10, top, width - 20, height - top));
    m_scrollView->setBackgroundColor(Qt::transparent);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setDelegate(this);
    root->addSubview(m_scrollView);

    m_richTextView = new ui::RichTextView(QRectF(QPointF(0, 0), m_scrollView->size()));
    m_richTextView->setBackgroundColor(Qt::transparent);
    // The pictures fill the editor's width, so the text runs edge to edge as well.
    m_richTextView->setTextContainerInset(ui::EdgeInsets(8, 0, 8, 0));
    m_richTextView->setEditable(true);
    m_richTextView->setLineSpacing(5);
    m_richTextView->setFont(ui::Font::systemFont(18));
    m_richTextView->setDelegate(this);
    // This single line break is permanent. richTextViewShouldChange refuses edits at location 0,
    // and contentFromEditorText drops it again when posting.
    m_richTextView->setText(QStringLiteral("\n"));
    m_scrollView->addSubview(m_richTextView);

    buildAccessoryBar();
    buildSectionPanel();
    m_richTextView->setInputAccessoryView(m_accessoryBar);
    // Runs after the bar and panel exist, because a restored section name is written into the
    // bar's label.
    showUnsentPost();
    m_richTextView->beginEditing();
    // viewWillAppear registers again. registerObservers removes any existing observers first, so
    // the repeated call leaves one set.
    registerObservers();
}

void PostHelp2ViewController::viewWillAppear(bool animated)
{
    QBCommonViewController::viewWillAppear(animated);
    // Clears the right button's images so it shows the title set below.
    topBar().resetButton(TopBar::Side::Right, ui::Image(), ui::Image());
    if (ui::Button *right = topBar().rightButton()) {
        right->setTitle(QStringLiteral("发表"));
        right->setTitleColor(Qt::white);
        right->setFont(ui::Font::systemFont(12));
    }
    registerObservers();
}

void PostHelp2ViewController::viewWillDisappear(bool animated)
{
    QBCommonViewController::viewWillDisappear(animated);
    removeObservers();
}

void PostHelp2ViewController::registerObservers()
{
    removeObservers();
    platform::NotificationCenter &centre = platform::NotificationCenter::defaultCenter();
    m_keyboardShowObserver = centre.addObserver(ui::Keyboard::WillShowNotification, platform::guard(this, [this](const platform::Notification &note) {
        keyboardWillChange(note, true);
    }));
    m_keyboardHideObserver = centre.addObserver(ui::Keyboard::WillHideNotification, platform::guard(this, [this](const platform::Notification &note) {
        keyboardWillChange(note, false);
    }));
    m_locatingCompletedObserver = centre.addObserver(HomeWeatherService::kLocatingCompletedNotification,
                                                     platform::guard(this, [this](const platform::Notification &) { locatingCompleted(); }));
    m_locatingFailedObserver = centre.addObserver(HomeWeatherService::kLocatingFailedNotification,
                                                  platform::guard(this, [this](const platform::Notification &) { locatingFailed(); }));
}

void PostHelp2ViewController::removeObservers()
{
    m_keyboardShowObserver.reset();
    m_keyboardHideObserver.reset();
    m_locatingCompletedObserver.reset();
    m_locatingFailedObserver.reset();
}

void PostHelp2ViewController::buildAccessoryBar()
{
    const double width = view()->width();
    const double height = view()->height();
    auto *bar = new ui::View(QRectF(0, height - kBarHeight, width, kBarHeight));
    bar->setBackgroundColor(UIColorExtend::hexChangeFloat(topBar().navColorString(), 0.05));
    m_accessoryBar = bar;

    // The white 30-point strip holds the place toggle; the picture, voice, video and section
    // buttons start below it at y 30.
    auto *strip = new ui::View(QRectF(0, 0, width, 30));
    strip->setBackgroundColor(Qt::white);
    bar->addSubview(strip);

    m_locationButton = new ui::Button(QRectF(10, 5, 100, 21));
    m_locationButton->setBackgroundColor(kToggleColour);
    m_locationButton->setCornerRadius(10);
    m_locationButton->setClipsToBounds(true);
    m_locationButton->onTouchUpInside = platform::guard(this, [this] { locationButtonTouched(); });
    strip->addSubview(m_locationButton);
    m_locationLogoImage = new ui::ImageView(QRectF(5, 4, 13, 13));
    m_locationLogoImage->setImage(community::cells::packaged(QStringLiteral("sq_place.png")));
    m_locationButton->addSubview(m_locationLogoImage);
    // Starts zero wide. setLocationText sizes it to its text and widens the toggle button to
    // match.
    m_locationStringLabel = new ui::Label(QRectF(m_locationLogoImage->frame().right() + 8, 2, 0, 17));
    m_locationStringLabel->setBackgroundColor(Qt::transparent);
    m_locationStringLabel->setTextColor(kLocationTextColour);
    m_locationStringLabel->setFont(ui::Font::systemFont(15));
    m_locationButton->addSubview(m_locationStringLabel);
    setLocationText(kShowPlace);

    m_pictureButton = barButton(QRectF(10, 30, 40, 40), QStringLiteral("sq_pic.png"));
    m_pictureButton->onTouchUpInside = platform::guard(this, [this] { pictureButtonTouched(); });
    bar->addSubview(m_pictureButton);
    m_voiceButton = barButton(QRectF(55, 30, 40, 40), QStringLiteral("sq_music.png"));
    m_voiceButton->onTouchUpInside = platform::guard(this, [this] { voiceButtonTouched(); });
    bar->addSubview(m_voiceButton);
    m_videoButton = barButton(QRectF(100, 30, 40, 40), QStringLiteral("sq_video.png"));
    m_videoButton->onTouchUpInside = platform::guard(this, [this] { videoButtonTouched(); });
    bar->addSubview(m_videoButton);

    m_sectionNameLabel = new ui::Label(QRectF(width - 135, 42.5, 105, 15));
    m_sectionNameLabel->setTextAlignment(ui::TextAlignment::Right);
    m_sectionNameLabel->setBackgroundColor(Qt::transparent);
    m_sectionNameLabel->setTextColor(kSectionNameColour);
    m_sectionNameLabel->setFont(ui::Font::systemFont(13));
    m_sectionNameLabel->setText(sectionNameById(m_sectionId));
    bar->addSubview(m_sectionNameLabel);

    m_showMoreActionButton = new ui::Button(QRectF(width - 120, 30, 120, 40));
    m_showMoreActionButton->setImage(community::cells::packaged(QStringLiteral("sq_arrow_default.png")));
    m_showMoreActionButton->setImage(community::cells::packaged(QStringLiteral("sq_arrow_select.png")), ui::ControlStateSelected);
    // On the 120-wide button these insets leave a 15 x 15 image area from x 95 to 110, putting the
    // arrow near the right edge.
    m_showMoreActionButton->setImageEdgeInsets(ui::EdgeInsets(12.5, m_showMoreActionButton->width() - 25, 12.5, 10));
    m_showMoreActionButton->onTouchUpInside = platform::guard(this, [this] { showMoreActionButtonTouched(); });
    bar->addSubview(m_showMoreActionButton);
}

void PostHelp2ViewController::buildSectionPanel()
{
    const double width = view()->width();
    // The panel is built here but only shown when showMoreActionButtonTouched sets it as the
    // editor's input view.
    auto *panel = new ui::View(QRectF(0, 0, width, kSectionPanelHeight));
    panel->setBackgroundColor(kSectionPanelColour);
    m_keyBoardMoreActionView = panel;

    // Added first, so the section buttons lie above it.
    m_selectImageView = new ui::View(QRectF(0, 0, 58, 58));
    m_selectImageView->setBackgroundColor(Qt::white);
    m_selectImageView->setCornerRadius(29);
    m_selectImageView->setClipsToBounds(true);
    m_selectImageView->setBorderColor(kRingColour);
    m_selectImageView->setBorderWidth(1);
    panel->addSubview(m_selectImageView);

    // Handles the avatar requests; each finished download replaces the placeholder on its button.
    m_sectionPictures = std::make_unique<community::cells::CellPictures>(this);
    QList<ui::Label *> names;
    const ui::Image placeholder = community::cells::packaged(QStringLiteral("100x100.png"));
    for (int i = 0; i < m_sectionArray.size(); ++i) {
        const sectionModel &section = m_sectionArray.at(i);
        auto *button = new ui::Button(postcompose::sectionButtonFrame(i, width));
        button->setCornerRadius(25);
        button->setClipsToBounds(true);
        // The tag offset lets sectionButtonTouched map a button back to its index in
        // m_sectionArray.
        button->setTag(kSectionButtonTagBase + i);
        button->setBackgroundImage(placeholder);
        button->setBackgroundImage(placeholder, ui::ControlStateHighlighted);
        button->onTouchUpInside = platform::guard(this, platform::guard(button, [this, button] { sectionButtonTouched(button); }));
        panel->addSubview(button);
        const QString address = CommonFun::setImageUrl(section.mdlImageHost, section.mdlImageDir, section.mdlImageFilePath,
                                                       section.mdlImageFileName, QSizeF(50, 50));
        // Sections without an image directory keep the placeholder; their address is computed but
        // not requested.
        if (!section.mdlImageDir.isEmpty()) {
            m_sectionPictures->request(button, address, [button](const QImage &image, bool) {
                const ui::Image avatar(image, 2);
                button->setBackgroundImage(avatar);
                button->setBackgroundImage(avatar, ui::ControlStateHighlighted);
            });
        }

        auto *name = new ui::Label(postcompose::sectionLabelFrame(i, width));
        name->setTextAlignment(ui::TextAlignment::Center);
        name->setFont(ui::Font::systemFont(12));
        name->setTextColor(kSectionLabelColour);
        name->setBackgroundColor(Qt::transparent);
        name->setText(section.mdlSectionName);
        panel->addSubview(name);
        names.append(name);
    }
    // A name reaches into the row below (rows are 60 points apart, names 40 below a button's
    // centre): the names lie above every button so that each stays readable.
    for (ui::Label *name : std::as_const(names))
        panel->bringSubviewToFront(name);
    // The ring starts on the first section, whatever section is chosen.
    m_selectImageView->setCenter(postcompose::sectionButtonFrame(0, width).center());
    // With no sections there is nothing to ring, so the ring stays hidden.
    m_selectImageView->setHidden(m_sectionArray.isEmpty());
}

QString PostHelp2ViewController::sectionNameById(const QString &sectionId) const
{
    return postcompose::sectionNameById(m_sectionArray, sectionId);
}

void PostHelp2ViewController::setLocationText(const QString &text)
{
    if (!m_locationStringLabel)
        return;
    m_locationStringLabel->setText(text);
    // Measures the text on one 17-point line up to 1000 wide and rounds the width up. The button
    // then ends 10 points past the label: a label starting at x 26 and 64 wide gives a 100-wide
    // button.
    const QSizeF fitted = m_locationStringLabel->sizeThatFits(QSizeF(1000, 17));
    m_locationStringLabel->setFrame(QRectF(m_locationLogoImage->frame().right() + 8, 2, std::ceil(fitted.width()), 17));
    m_locationButton->setFrame(QRectF(10, 5, m_locationStringLabel->frame().right() + 10, 21));
}

// Editing

bool PostHelp2ViewController::richTextViewShouldChange(ui::RichTextView &, ui::TextRange range, const QString &)
{
    // The leading line break stays: nothing is typed before it and it is never deleted.
    if (range.location == 0)
        return false;
    // Any accepted edit hides the tip; richTextViewDidChange decides whether it returns.
    m_tipLabel->setHidden(true);
    return true;
}

void PostHelp2ViewController::richTextViewDidChange(ui::RichTextView &view)
{
    // Length 1 is only the fixed line break, so the tip shows again whenever the editor is
    // otherwise empty.
    m_tipLabel->setHidden(view.text().size() != 1);
    updateEditorLayout();
}

void PostHelp2ViewController::updateEditorLayout()
{
    if (!m_scrollView || !m_richTextView)
        return;
    const QSizeF available = m_scrollView->size();
    // The editor is never shorter than the scroll view, the content size follows its height, and
    // the caret is scrolled into view after layout.
    const double height = std::max(m_richTextView->sizeThatFits(available).height(), available.height());
    m_richTextView->setFrame(QRectF(0, 0, available.width(), height));
    m_scrollView->setContentSize(QSizeF(available.width(), height));
    m_richTextView->layoutIfNeeded();
    m_scrollView->scrollRectToVisible(m_richTextView->caretRect(), false);
}

void PostHelp2ViewController::keyboardWillChange(const platform::Notification &notification, bool shown)
{
    if (!m_scrollView)
        return;
    // The keyboard height comes from the notification's end frame, or 0 when hiding. The scroll
    // view is then view height minus 64 minus that: 667 - 64 - 260 = 343.
    const double keyboard = shown ? notification.userInfo.value(ui::Keyboard::FrameEndKey).toRectF().height() : 0;
    m_scrollView->setScrollEnabled(false);
    const QRectF frame = m_scrollView->frame();
    m_scrollView->setFrame(QRectF(frame.topLeft(), QSizeF(frame.width(), view()->height() - 64 - keyboard)));
    m_scrollView->setScrollEnabled(true);
    updateEditorLayout();
}

void PostHelp2ViewController::scrollViewWillBeginDragging(ui::ScrollView &scrollView)
{
    m_dragStartOffset = scrollView.contentOffset().y();
}

void PostHelp2ViewController::scrollViewDidScroll(ui::ScrollView &scrollView)
{
    if (!scrollView.isDragging())
        return;
    // Dragging down more than kDragCloseDistance from where the drag began ends editing, but only
    // while the editor is first responder.
    if (scrollView.contentOffset().y() < m_dragStartOffset - kDragCloseDistance && m_richTextView->isFirstResponder())
        view()->endEditing();
}

// The bar

void PostHelp2ViewController::voiceButtonTouched()
{
    view()->endEditing();
    // Voice, video and emoji share this behaviour: editing ends and a not-yet-available notice is
    // shown.
    notice().show(kNotOpen, QString());
}

void PostHelp2ViewController::videoButtonTouched()
{
    view()->endEditing();
    notice().show(kNotOpen, QString());
}

void PostHelp2ViewController::emojiButtonTouched()
{
    view()->endEditing();
    notice().show(kNotOpen, QString());
}

void PostHelp2ViewController::showMoreActionButtonTouched()
{
    // Selecting swaps the keyboard for the sections panel, and deselecting sets a null input view
    // to restore the keyboard. reloadInputViews applies the change while editing.
    m_showMoreActionButton->setSelected(!m_showMoreActionButton->isSelected());
    m_richTextView->setInputView(m_showMoreActionButton->isSelected() ? m_keyBoardMoreActionView.data() : nullptr);
    m_richTextView->reloadInputViews();
}

void PostHelp2ViewController::sectionButtonTouched(ui::Button *sender)
{
    // Tags outside the section range are ignored.
    const int index = sender->tag() - kSectionButtonTagBase;
    if (index < 0 || index >= m_sectionArray.size())
        return;
    m_selectImageView->setCenter(sender->center());
    m_sectionId = m_sectionArray.at(index).mdlSectionId;
    m_sectionNameLabel->setText(m_sectionArray.at(index).mdlSectionName);
    // The panel is only visible while the toggle is selected, so this call deselects it and brings
    // the keyboard back before editing resumes.
    showMoreActionButtonTouched();
    m_richTextView->beginEditing();
}

// Place

void PostHelp2ViewController::locationButtonTouched()
{
    // Cancels a pending reset from an earlier failure so it cannot overwrite the text set here.
    m_locationTextReset.cancel();
    // The first tap selects and starts locating, with the result arriving by notification. A
    // second tap deselects, forgets the coordinate and restores the default text and icon.
    if (!m_locationButton->isSelected()) {
        m_locationButton->setSelected(true);
        setLocationText(kLocating);
        if (AppDelegate *app = AppDelegate::shared()) {
            app->startLocating();
            app->ios8StartLocatingRequest();
        }
        return;
    }
    m_locationButton->setSelected(false);
    m_coordinate = WXExplosiveModel::kNoCoordinate;
    setLocationText(kShowPlace);
    m_locationLogoImage->setImage(community::cells::packaged(QStringLiteral("sq_place.png")));
}

void PostHelp2ViewController::locatingCompleted()
{
    AppDelegate *app = AppDelegate::shared();
    // A place is attached only while the member asks for one.
    if (!app || !m_locationButton->isSelected())
        return;
    m_coordinate = app->locationCoordinate();
    m_locationLogoImage->setImage(community::cells::packaged(QStringLiteral("sq_place_success.png")));
    setLocationText(app->locationName());
}

void PostHelp2ViewController::locatingFailed()
{
    // Failure deselects the toggle and shows the failure text. After kLocationFailedResetDelay the
    // default text returns, unless the toggle has been selected again meanwhile.
    m_coordinate = WXExplosiveModel::kNoCoordinate;
    m_locationButton->setSelected(false);
    setLocationText(kLocatingFailed);
    m_locationTextReset.cancel();
    m_locationTextReset = platform::Scheduler::instance().after(kLocationFailedResetDelay, platform::guard(this, [this] {
        if (!m_locationButton->isSelected())
            setLocationText(kShowPlace);
    }));
}

// Pictures

void PostHelp2ViewController::pictureButtonTouched()
{
    view()->endEditing();
    auto *list = new ListView({ QStringLiteral("拍照"), QStringLiteral("从相册选择"), QStringLiteral("取消") });
    list->setDelegate(this);
    AppDelegate *app = AppDelegate::shared();
    // Prefers the app delegate's window and falls back to this screen's window.
    ui::Window *window = app && app->window() ? app->window() : view()->window();
    list->showListViewWithView(window);
    m_pickerView = list;
}

void PostHelp2ViewController::listViewButtonClick(int index, ListView *)
{
    // Index 0 is the camera, 1 the album, and any other index (cancel) does nothing. An
    // unavailable source also does nothing.
    if (index == 0) {
        if (!ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera))
            return;
        auto *camera = new ui::ImagePickerController;
        camera->setSourceType(ui::ImagePickerSourceType::Camera);
        camera->setDelegate(this);
        presentViewController(camera, true);
        return;
    }
    if (index == 1) {
        if (!ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::PhotoLibrary))
            return;
        // A new selector for each album visit, kept by this screen in m_selector; replacing it
        // frees any earlier one.
        m_selector.reset(MHImagePickerMutilSelector::standardSelector());
        m_selector->setMaxSelectedImageNumber(kAlbumMaximum);
        m_selector->setDelegate(this);
        auto *album = new ui::ImagePickerController;
        album->setSourceType(ui::ImagePickerSourceType::PhotoLibrary);
        album->setAllowsEditing(false);
        // The album picker reports taps to the selector, not to this screen. Only the selector's
        // done handler reaches this screen, through imagePickerMutilSelectorDidGetImages.
        album->setDelegate(m_selector.get());
        m_selector->setImagePicker(album);
        presentViewController(album, true);
    }
}

bool PostHelp2ViewController::didFinishPickingMedia(ui::ImagePickerController &picker, const ui::ImagePickerMediaInfo &info)
{
    // Only still images from the camera are inserted; other media just close the picker.
    if (info.mediaType == ui::ImagePickerController::MediaTypeImage)
        insertPicture(info.originalImage);
    // Editing resumes once the dismissal has finished.
    picker.dismissViewController(true, platform::guard(this, [this] { m_richTextView->beginEditing(); }));
    return true;
}

bool PostHelp2ViewController::didCancel(ui::ImagePickerController &picker)
{
    picker.dismissViewController(true, platform::guard(this, [this] { m_richTextView->beginEditing(); }));
    return true;
}

bool PostHelp2ViewController::imagePickerMutilSelectorDidGetImages(const QList<ui::Image> &images)
{
    // Inserted one after another in the order they were picked.
    for (const ui::Image &image : images)
        insertPicture(image);
    m_richTextView->beginEditing();
    return true;
}

void PostHelp2ViewController::insertPicture(const ui::Image &picture)
{
    if (picture.isNull() || !m_richTextView)
        return;
    const QSizeF scaled = postcompose::scaledPictureSize(picture.size());
    QImage redrawn = UIImageExtend::rescaleImageToSize(picture.image(), scaled);
    // An opaque picture stays opaque, so its PNG carries no alpha channel.
    if (!picture.image().hasAlphaChannel())
        redrawn = redrawn.convertToFormat(QImage::Format_RGB32);
    // Moves the caret past the fixed line break so no picture lands before it.
    if (m_richTextView->selectedRange().location == 0)
        m_richTextView->setSelectedRange({ 1, 0 });
    // Stored at the scaled size but shown at the editor's width. A 1000x666.67 picture in a
    // 355-wide editor shows as 355 x about 236.7.
    m_richTextView->insertImage(ui::Image(redrawn), postcompose::displaySize(m_richTextView->width(), scaled));
}

void PostHelp2ViewController::showUnsentPost()
{
    const std::optional<WXExplosiveModel> unsent = UnsentPostStore::load(m_moduleId);
    if (!unsent)
        return;
    // The saved content is split into text pieces. After each piece except the last, the picture
    // at the same index is decoded from PNG and inserted, so n pictures sit between n + 1 pieces.
    // Pictures that fail to decode are skipped.
    const QStringList pieces = PostText::segments(unsent->mdlContent);
    m_richTextView->setSelectedRange({ 1, 0 });
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        m_richTextView->insertText(pieces.at(i));
        if (i < unsent->mdlImages.size() && i + 1 < pieces.size()) {
            const QImage picture = QImage::fromData(unsent->mdlImages.at(i), "PNG");
            if (!picture.isNull())
                insertPicture(ui::Image(picture));
        }
    }
    // An empty saved section leaves the section chosen from the route.
    if (!unsent->mdlSectionId.isEmpty()) {
        m_sectionId = unsent->mdlSectionId;
        m_sectionNameLabel->setText(sectionNameById(m_sectionId));
    }
}

// Submit and close

void PostHelp2ViewController::didTopRightButtonTouched(ui::Button *sender)
{
    // Once a post is being sent, further taps do nothing.
    if (m_submitting)
        return;
    // Resolved before the empty check, so even a refused empty post leaves m_sectionId set to the
    // chosen section's id or the first one's.
    m_sectionId = postcompose::sectionIdForPost(m_sectionArray, m_sectionId);
    const QString text = m_richTextView->text();
    // Length 1 or less is only the fixed line break.
    if (text.size() <= 1) {
        notice().show(QStringLiteral("请输入内容"), QString());
        return;
    }
    QList<ui::TextAttachment> pictures = m_richTextView->attachments();
    // Ordering by position makes the i-th PNG match the i-th picture marker in the content.
    // stable_sort keeps attachments at equal positions in their returned order.
    std::stable_sort(pictures.begin(), pictures.end(),
                     [](const ui::TextAttachment &a, const ui::TextAttachment &b) { return a.range.location < b.range.location; });
    const QString content = postcompose::contentFromEditorText(text);
    platform::Log::line(QStringLiteral("sendString %1").arg(content));

    WXExplosiveModel form;
    form.mdlContent = content;
    for (const ui::TextAttachment &picture : pictures)
        form.mdlImages.append(pngData(picture.image.image()));
    // A place goes with the post only when a valid coordinate was received; its text is the
    // label's current text.
    if (WXExplosiveModel::isValidCoordinate(m_coordinate)) {
        form.mdlCoordinate = m_coordinate;
        form.mdlLocationgString = m_locationStringLabel->text();
    }
    form.mdlSectionId = m_sectionId;
    form.mdlModuleId = m_moduleId;
    // The upload keeps the post again if it does not get through.
    UnsentPostStore::discard(m_moduleId);
    // Without an app delegate the post is only logged, and the stored unsent copy has already been
    // discarded.
    if (AppDelegate *app = AppDelegate::shared())
        app->addNewUploadObject(form);
    else
        platform::Log::line(QStringLiteral("没有上传的地方: 帖子未发送"));

    notice().show(QStringLiteral("提交中..."), QString(""));
    // Set before the delayed close, so both bar buttons ignore taps from now on.
    m_submitting = true;
    QPointer<ui::Button> button = sender ? sender : topBar().rightButton();
    if (button)
        button->setUserInteractionEnabled(false);
    // After kCloseDelay this dismisses the navigation controller carrying the composer, or the
    // composer itself if it has none. The publish button is re-enabled once the dismissal
    // finishes, if it still exists.
    platform::Scheduler::instance().after(kCloseDelay, platform::guard(this, [this, button] {
        view()->endEditing();
        ui::ViewController *carrier = navigationController() ? static_cast<ui::ViewController *>(navigationController()) : this;
        carrier->dismissViewController(true, [button] {
            if (button)
                button->setUserInteractionEnabled(true);
        });
    }));
}

void PostHelp2ViewController::didTopLeftButtonTouched(ui::Button *)
{
    if (m_submitting)
        return;
    // Leaving through the left button discards any stored unsent post for this module.
    UnsentPostStore::discard(m_moduleId);
    closeComposer();
}

void PostHelp2ViewController::closeComposer()
{
    view()->endEditing();
    // Dismisses the carrier, or this screen when it has no navigation controller.
    ui::ViewController *carrier = navigationController() ? static_cast<ui::ViewController *>(navigationController()) : this;
    carrier->dismissViewController(true);
}
