#pragma once

#include "community/common/CommunityCellKit.h"
#include "community/common/SignInFacts.h"

#include "platform/controls/Control.h"
#include "platform/runtime/WeakSlot.h"
#include "platform/tables/IndexPath.h"
#include "platform/tables/TableViewCell.h"

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>

#include <array>

class helpData;

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

// Told of every tap on a feed post cell, with the row's index path. A comment preview's name
// passes an index path whose row is the post's row and whose section is the preview's entry in
// the post's `sqTextCommentArray` (0 to 2 when every entry is a comment object).
class SeekHelpTableViewCellDelegate : public platform::WeakAnchor {
public:
    virtual ~SeekHelpTableViewCellDelegate() = default;
    // The section label and its arrow.
    virtual void seekHelpModeButtonClick(const ui::IndexPath &indexPath) = 0;
    virtual void seekHelpZanButtonClick(const ui::IndexPath &indexPath, ui::Button *button) = 0;
    virtual void seekHelpCommentButtonClick(const ui::IndexPath &indexPath) = 0;
    virtual void seekHelpShareButtonClick(const ui::IndexPath &indexPath) = 0;
    // The author's avatar and name (isPostTextUser true), or a preview's (false).
    virtual void seekHelpCommentUserButtonClick(const ui::IndexPath &indexPath, bool isPostTextUser,
                                                ui::Button *button) = 0;
    // "查看全文".
    virtual void seekHelpCheckTextButtonClick(const ui::IndexPath &indexPath) = 0;
    // "查看%d条回复".
    virtual void seekHelpCheckMoreCommentButtonClick(const ui::IndexPath &indexPath) = 0;
    virtual void seekHelpDeleteButtonClick(const ui::IndexPath &indexPath) = 0;
    // No control of the cell sends it: the thumbnails take no touches.
    virtual void showImageWithIndexImagePath(const ui::IndexPath &indexPath) = 0;
};

// Where every part of a feed post's cell goes and how high its row is, for the screen width W
// and the member looking. The cell's fill and heightForCellWithModel() both come from here.
struct SeekHelpCellLayout {
    // The post text is cut at six lines' worth ((4 + 18) x 6 + 4), a comment preview at three
    // ((4 + 14) x 3 + 4).
    static constexpr double kTextCap = 136;
    static constexpr double kPreviewCap = 58;

    // What a layout is for: a fill needs every text and address, a row height only the tall texts.
    enum class Scope { Fill, Height };

    // The cell's texts as shown and their fitted sizes.
    struct Measures {
        Scope scope { Scope::Fill };
        QString shownText; // the post text without its markers
        QList<community::cells::NamedText> previewTexts;
        QSizeF name;    // the author's name on one line, 15 points
        QSizeF time;    // the time on one line, 10 points
        double text { 0 }; // the post text at W - 20, 18 points, leading 4
        int textLines { 0 }; // the lines shown of a cut text (0: all); for a fill only
        QSizeF section; // the section's name on one line, 15 points
        QList<double> previewHeights;    // each preview at W - 66, 12-point Helvetica
        QList<int> previewLines;         // the lines shown of each (0: all); for a fill only
        QList<double> previewNameWidths; // each preview's name in the 12-point system font
    };

    struct Thumbnail {
        QRectF frame;
        QString address; // empty: the placeholder stays
    };
    struct Preview {
        int entry { 0 }; // its index in `sqTextCommentArray`
        QRectF avatar;
        QString avatarAddress;
        QRectF label;
        community::cells::NamedText text;
        int lines { 0 }; // 0: all
        QRectF button;
    };

    // Measures the texts with ui::TextBlock, as the cell's labels lay them out.
    static Measures measure(const helpData &post, double width, Scope scope = Scope::Fill);
    // Places the parts from the measured sizes.
    static SeekHelpCellLayout place(const helpData &post, double width, const SignInFacts &viewer,
                                    const Measures &measures);
    static SeekHelpCellLayout make(const helpData &post, double width, const SignInFacts &viewer,
                                   Scope scope = Scope::Fill);

    QRectF userHeadImage;
    QString avatarAddress;
    QString name;
    QRectF nickNameLabel;
    QRectF userBtn;
    QString time;
    QRectF timeLabel;
    QString location;
    QRectF locationLabel;
    QString text;
    QRectF briefLabel;
    int briefLines { 0 }; // 0: all
    bool showsCheckButton { false };
    QRectF checkBtn;
    QList<Thumbnail> thumbnails;
    bool showsBadge { false };
    QString badgeText;
    QRectF picCountLabel;
    QString section;
    QRectF modeLabel;
    QRectF modeImageView;
    QRectF modeBtn;
    QRectF zanBtn;
    QRectF commentBtn;
    QRectF shareBtn;
    bool showsDelete { false };
    QRectF delBtn;
    QString zanTitle;
    QString commentTitle;
    bool zanSelected { false };
    bool showsLineLabel { false };
    QRectF lineLabel;
    QList<Preview> previews;
    bool showsLine { true };
    QRectF line;
    bool showsMoreReplies { false };
    QRectF lineCenterLabel;
    QRectF checkMoreBtn;
    QRectF lineDipLabel;
    QString moreRepliesTitle;
    double panelHeight { 0 };
    double rowHeight { 0 };
};

// One community post in a feed: the author's avatar, name, place and time; the text without its
// picture markers, cut at 136 points with "查看全文"; up to three thumbnails with a "共%d张" badge
// for more; the section; the like, comment, share and (for the author or a manager) delete
// buttons; up to three comment previews; and a "查看%d条回复" row for the rest. Every tap goes to
// the delegate. Laid out from the main screen's width W, never from the table's.
class SeekHelpTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kAvatarPlaceholder = QStringLiteral("sqHead.png");
    static inline const QString kThumbnailPlaceholder = QStringLiteral("100x100.png");

    SeekHelpTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Subtitle,
                          const QString &reuseIdentifier = QString());
    ~SeekHelpTableViewCell() override;

    QString className() const override { return QStringLiteral("SeekHelpTableViewCell"); }

    // Fills and lays out the cell for the post, as the member signed in now sees it; the index
    // path only tags the buttons.
    void loadCellDataForCellWithModel(const helpData &post, const ui::IndexPath &indexPath);
    void loadCellDataForCellWithModel(const helpData &post, const ui::IndexPath &indexPath, double width,
                                      const SignInFacts &viewer);
    // The row height: the panel plus the 10-point gap below it.
    static double heightForCellWithModel(const helpData &post);
    static double heightForCellWithModel(const helpData &post, double width);

    SeekHelpTableViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(SeekHelpTableViewCellDelegate *delegate) { m_delegate = delegate; }

    void setHighlighted(bool highlighted, bool animated) override;
    void setSelected(bool selected, bool animated) override;

    ui::View *dipView() const { return m_dipView; }
    ui::ImageView *userHeadImage() const { return m_userHeadImage; }
    ui::Label *nickNameLabel() const { return m_nickNameLabel; }
    ui::Button *userBtn() const { return m_userBtn; }
    ui::Label *locationLabel() const { return m_locationLabel; }
    ui::Label *timeLabel() const { return m_timeLabel; }
    ui::Label *briefLabel() const { return m_briefLabel; }
    ui::Label *modeLabel() const { return m_modeLabel; }
    ui::ImageView *modeImageView() const { return m_modeImageView; }
    ui::Button *modeBtn() const { return m_modeBtn; }
    ui::Button *zanBtn() const { return m_zanBtn; }
    ui::Button *commentBtn() const { return m_commentBtn; }
    ui::Button *shareBtn() const { return m_shareBtn; }
    ui::Button *delBtn() const { return m_delBtn; }
    ui::Button *checkBtn() const { return m_checkBtn; }
    ui::Button *checkMoreBtn() const { return m_checkMoreBtn; }
    ui::Label *picCountLabel() const { return m_picCountLabel; }
    ui::ImageView *picBtn(int index) const { return m_picBtns.at(index); }
    ui::Button *previewButton(int index) const { return m_previewButtons.at(index); }
    // The preview avatars (tags 200000 + k) and labels (tags 2800 + k), found in the panel.
    ui::ImageView *previewAvatar(int index) const;
    ui::Label *previewLabel(int index) const;
    ui::Label *lineLabel() const { return m_lineLabel; }
    ui::Label *line() const { return m_line; }
    ui::Label *lineCenterLabel() const { return m_lineCenterLabel; }
    ui::Label *lineDipLabel() const { return m_lineDipLabel; }
    // The running bottom edge of the last fill: the panel's height.
    double picViewHeight() const { return m_picViewHeight; }
    // The address the view asks for now (empty while it shows its placeholder for good).
    QString pictureAddress(const ui::View *view) const { return m_pictures.address(view); }

    static constexpr int kPreviewAvatarTag = 200000;
    static constexpr int kPreviewLabelTag = 2800;

private:
    void buildViews();
    void buildAuthorViews();
    void buildTextViews(double W);
    void buildPictureViews(double W);
    void buildActionViews();
    void buildPreviewViews();
    void buildMoreRepliesViews(double W);
    void wireTaps();
    ui::Button *addClearButton(const QRectF &frame);
    ui::Label *addLabel(const QFont &font, const QColor &colour);
    ui::Label *addRule(const QColor &colour);
    void fillAuthor(const SeekHelpCellLayout &layout, const ui::Image &head);
    void fillText(const SeekHelpCellLayout &layout);
    void fillThumbnails(const SeekHelpCellLayout &layout);
    void fillActions(const SeekHelpCellLayout &layout);
    void fillPreviews(const SeekHelpCellLayout &layout, const ui::Image &head);
    void fillMoreReplies(const SeekHelpCellLayout &layout);
    ui::Button *addActionButton(const QString &image, const QString &otherImage, ui::ControlState otherState,
                                const QSizeF &size);
    void showPicture(ui::ImageView *view, const QString &address, const ui::Image &placeholder, bool cropToView);

    platform::WeakSlot<SeekHelpTableViewCellDelegate> m_delegate;
    community::cells::CellPictures m_pictures { this };
    ui::View *m_dipView { nullptr };
    ui::ImageView *m_userHeadImage { nullptr };
    ui::Label *m_nickNameLabel { nullptr };
    ui::Button *m_userBtn { nullptr };
    ui::Label *m_locationLabel { nullptr };
    ui::Label *m_timeLabel { nullptr };
    ui::Label *m_briefLabel { nullptr };
    ui::Label *m_modeLabel { nullptr };
    ui::ImageView *m_modeImageView { nullptr };
    ui::Button *m_modeBtn { nullptr };
    ui::Button *m_zanBtn { nullptr };
    ui::Button *m_commentBtn { nullptr };
    ui::Button *m_shareBtn { nullptr };
    ui::Button *m_delBtn { nullptr };
    ui::Button *m_checkBtn { nullptr };
    ui::Button *m_checkMoreBtn { nullptr };
    double m_picViewHeight { 0 };
    ui::Label *m_lineLabel { nullptr };
    ui::Label *m_lineCenterLabel { nullptr };
    ui::Label *m_lineDipLabel { nullptr };
    ui::Label *m_line { nullptr };
    ui::Label *m_picCountLabel { nullptr };
    std::array<ui::ImageView *, 3> m_picBtns {};
    std::array<ui::Button *, 3> m_previewButtons {};
    ui::Image m_thumbnailPlaceholder;
};
