#pragma once

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/images/Image.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/ViewController.h"
#include "platform/runtime/WeakSlot.h"
#include "platform/vendor/ImagePickerController.h"
#include "platform/views/HorizontalListView.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

class MHImagePickerMutilSelector;

// Told the photos picked with a multi-image picker.
class MHImagePickerMutilSelectorDelegate : public platform::WeakAnchor {
public:
    virtual ~MHImagePickerMutilSelectorDelegate() = default;
    // The photos in the order they were tapped (possibly none); answers whether it took them.
    virtual bool imagePickerMutilSelectorDidGetImages(const QList<ui::Image> &images)
    {
        Q_UNUSED(images);
        return false;
    }
};

// Turns the image picker into a picker of several photos: as the picker's delegate it keeps
// every photo tapped (up to maxSelectedImageNumber) and leaves the picker open; as its
// navigation delegate it lays a 140-point panel over the lower part of each album's grid, with
// the count, "完成" and a strip of the picks from left to right, where a tap removes one. The
// album list drops the picks. "完成" hands the picks to the delegate and closes the picker.
// Its own view is never shown; the user keeps it until the picker has closed.
class MHImagePickerMutilSelector : public ui::ViewController,
                                   public ui::ImagePickerControllerDelegate,
                                   public ui::NavigationControllerDelegate,
                                   public ui::HorizontalListViewDataSource {
    Q_OBJECT
public:
    static constexpr double kPanelHeight = 140;
    static constexpr double kThumbnailPitch = 100;
    static constexpr int kDefaultMaximum = 10;

    static MHImagePickerMutilSelector *standardSelector();
    MHImagePickerMutilSelector();
    ~MHImagePickerMutilSelector() override;

    void loadView() override;

    qint64 maxSelectedImageNumber() const { return m_maxSelectedImageNumber; }
    void setMaxSelectedImageNumber(qint64 maximum) { m_maxSelectedImageNumber = maximum; }
    MHImagePickerMutilSelectorDelegate *delegate() const { return m_delegate; }
    void setDelegate(MHImagePickerMutilSelectorDelegate *delegate) { m_delegate = delegate; }
    ui::ImagePickerController *imagePicker() const { return m_imagePicker.data(); }
    void setImagePicker(ui::ImagePickerController *picker) { m_imagePicker = picker; }

    QList<ui::Image> pics() const { return m_pics; }
    ui::View *selectedPan() const { return m_selectedPan.data(); }
    ui::Label *textlabel() const { return m_textlabel.data(); }
    ui::HorizontalListView *tbv() const { return m_tbv.data(); }

    // The count text for `count` picks of `maximum`.
    static QString countText(qsizetype count, qint64 maximum);

    // Navigation delegate.
    void willShowViewController(ui::NavigationController &navigationController, ui::ViewController *controller,
                                bool animated) override;
    // Image picker delegate.
    bool didFinishPickingImage(ui::ImagePickerController &picker, const ui::Image &image,
                               const ui::ImagePickerMediaInfo &editingInfo) override;
    bool didCancel(ui::ImagePickerController &picker) override;

    // The strip.
    int numberOfColumnsInListView(ui::HorizontalListView &listView) override;
    double widthForColumnAtIndex(ui::HorizontalListView &listView, int index) override;
    ui::HorizontalListViewCell *cellForColumnAtIndex(ui::HorizontalListView &listView, int index) override;

    void doneHandler();
    void deletePicHandler(ui::Button *sender);
    void updateTableView();
    void close();

private:
    void buildPanel(ui::ViewController *albumScreen);

    QPointer<ui::ImagePickerController> m_imagePicker;
    platform::WeakSlot<MHImagePickerMutilSelectorDelegate> m_delegate;
    qint64 m_maxSelectedImageNumber { kDefaultMaximum };
    QList<ui::Image> m_pics;
    QPointer<ui::View> m_selectedPan;
    QPointer<ui::Label> m_textlabel;
    QPointer<ui::HorizontalListView> m_tbv;
};
