#pragma once

#include "community/compose/MHImagePickerMutilSelector.h"
#include "community/feed/sectionModel.h"

#include "shell/QBCommonViewController.h"
#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRoute.h"

#include "widgets/ListView.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Scheduler.h"
#include "platform/text/RichTextView.h"
#include "platform/vendor/ImagePickerController.h"
#include "platform/views/ScrollView.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

#include <memory>

class KWNavigationController;

namespace community::cells {
class CellPictures;
}

// The composer of a community post: text with pictures placed at the caret (camera or album),
// a section from the panel that replaces the keyboard, and the member's place when the toggle
// is on. "发表" hands a post form to the hub's background upload and closes the screen 2.5 s
// later. A post of this module that did not get through comes back into the editor; closing
// without posting discards it.
class PostHelp2ViewController : public QBCommonViewController,
                                public ui::RichTextViewDelegate,
                                public ui::ScrollViewDelegate,
                                public ListViewDelegate,
                                public ui::ImagePickerControllerDelegate,
                                public MHImagePickerMutilSelectorDelegate {
    Q_OBJECT
public:
    static constexpr double kBarHeight = 70;
    static constexpr double kSectionPanelHeight = 210;
    static constexpr int kSectionButtonTagBase = 34000;
    static constexpr int kAlbumMaximum = 5;
    static constexpr double kCloseDelay = 2.5;
    static constexpr double kLocationFailedResetDelay = 0.8;
    // A drag that pulls the text this far down closes the keyboard.
    static constexpr double kDragCloseDistance = 30;

    PostHelp2ViewController();
    // As registered: the route's module, the sections and section of its parameter set.
    PostHelp2ViewController(const PostComposeScreen &parameters, const ScreenRoute &route);
    ~PostHelp2ViewController() override;

    // How a feed opens the composer: made by the registry from `route` ("PostHelp2ViewController"
    // with a PostComposeScreen), as the root of a navigation controller with its bar hidden,
    // presented by `from`. The carrier, or nullptr when the composer is not registered.
    static KWNavigationController *present(const ScreenRoute &route, ui::ViewController *from);

    QString moduleId() const { return m_moduleId; }
    void setModuleId(const QString &moduleId) { m_moduleId = moduleId; }
    QList<sectionModel> sectionArray() const { return m_sectionArray; }
    void setSectionArray(const QList<sectionModel> &sections) { m_sectionArray = sections; }
    QString sectionId() const { return m_sectionId; }
    void setSectionId(const QString &sectionId) { m_sectionId = sectionId; }
    // (latitude, longitude); (-200, -200) while no place is attached.
    QPointF coordinate() const { return m_coordinate; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didTopLeftButtonTouched(ui::Button *sender) override;
    void didTopRightButtonTouched(ui::Button *sender) override;

    ui::RichTextView *richTextView() const { return m_richTextView.data(); }
    ui::ScrollView *scrollView() const { return m_scrollView.data(); }
    ui::Label *tipLabel() const { return m_tipLabel.data(); }
    ui::View *accessoryBar() const { return m_accessoryBar.data(); }
    ui::Button *locationButton() const { return m_locationButton.data(); }
    ui::ImageView *locationLogoImage() const { return m_locationLogoImage.data(); }
    ui::Label *locationStringLabel() const { return m_locationStringLabel.data(); }
    ui::Button *pictureButton() const { return m_pictureButton.data(); }
    ui::Button *voiceButton() const { return m_voiceButton.data(); }
    ui::Button *videoButton() const { return m_videoButton.data(); }
    ui::Label *sectionNameLabel() const { return m_sectionNameLabel.data(); }
    ui::Button *showMoreActionButton() const { return m_showMoreActionButton.data(); }
    ui::View *keyBoardMoreActionView() const { return m_keyBoardMoreActionView.data(); }
    ui::View *selectImageView() const { return m_selectImageView.data(); }
    ListView *pickerView() const { return m_pickerView.data(); }
    MHImagePickerMutilSelector *mutilSelector() const { return m_selector.get(); }

    // The actions of the bar and the panel.
    void locationButtonTouched();
    void pictureButtonTouched();
    void voiceButtonTouched();
    void videoButtonTouched();
    void emojiButtonTouched();
    void showMoreActionButtonTouched();
    void sectionButtonTouched(ui::Button *sender);
    QString sectionNameById(const QString &sectionId) const;
    // Scales the picture (longer side at most 1000 points) and puts it at the caret, shown at the
    // editor's width.
    void insertPicture(const ui::Image &picture);

    // Editor.
    bool richTextViewShouldChange(ui::RichTextView &view, ui::TextRange range, const QString &replacement) override;
    void richTextViewDidChange(ui::RichTextView &view) override;
    // Scroll view.
    void scrollViewWillBeginDragging(ui::ScrollView &scrollView) override;
    void scrollViewDidScroll(ui::ScrollView &scrollView) override;
    // Picture source list.
    void listViewButtonClick(int index, ListView *view) override;
    // Camera.
    bool didFinishPickingMedia(ui::ImagePickerController &picker, const ui::ImagePickerMediaInfo &info) override;
    bool didCancel(ui::ImagePickerController &picker) override;
    // Album.
    bool imagePickerMutilSelectorDidGetImages(const QList<ui::Image> &images) override;

private:
    void buildAccessoryBar();
    void buildSectionPanel();
    void registerObservers();
    void removeObservers();
    void keyboardWillChange(const platform::Notification &notification, bool shown);
    void locatingCompleted();
    void locatingFailed();
    void setLocationText(const QString &text);
    void updateEditorLayout();
    void showUnsentPost();
    void closeComposer();

    QString m_moduleId;
    QList<sectionModel> m_sectionArray;
    QString m_sectionId;
    QPointF m_coordinate { -200, -200 };
    double m_dragStartOffset { 0 };
    bool m_submitting { false };

    QPointer<ui::RichTextView> m_richTextView;
    QPointer<ui::ScrollView> m_scrollView;
    QPointer<ui::Label> m_tipLabel;
    QPointer<ui::View> m_accessoryBar;
    QPointer<ui::Button> m_locationButton;
    QPointer<ui::ImageView> m_locationLogoImage;
    QPointer<ui::Label> m_locationStringLabel;
    QPointer<ui::Button> m_pictureButton;
    QPointer<ui::Button> m_voiceButton;
    QPointer<ui::Button> m_videoButton;
    QPointer<ui::Label> m_sectionNameLabel;
    QPointer<ui::Button> m_showMoreActionButton;
    QPointer<ui::View> m_keyBoardMoreActionView;
    QPointer<ui::View> m_selectImageView;
    QPointer<ListView> m_pickerView;
    std::unique_ptr<MHImagePickerMutilSelector> m_selector;
    std::unique_ptr<community::cells::CellPictures> m_sectionPictures;
    platform::ScheduledHandle m_locationTextReset;
    platform::ObserverToken m_keyboardShowObserver;
    platform::ObserverToken m_keyboardHideObserver;
    platform::ObserverToken m_locatingCompletedObserver;
    platform::ObserverToken m_locatingFailedObserver;
};
