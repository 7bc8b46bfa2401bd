/*
 * Lays out and fills one help-feed post row in two stages: SeekHelpCellLayout::measure sizes the
 * text at a given width, and place turns those measures into frames, titles and visibility flags,
 * one region after another from the author row down to the "more replies" row. make joins the two
 * stages. The cell builds all its views once, and each loadCellDataForCellWithModel computes a
 * fresh layout and copies it onto them through the fill methods. heightForCellWithModel runs the
 * same path in Height scope, so row heights and placed frames come from one calculation. Taps
 * reach the delegate through index paths encoded in the buttons' tags at fill time.
 */
#include "community/feed/SeekHelpTableViewCell.h"

#include "community/common/PostText.h"
#include "community/feed/helpData.h"
#include "core/config/UIImageExtend.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/storage/Json.h"
#include "platform/text/Font.h"

#include <QtCore/QJsonObject>

#include <algorithm>

using namespace community::cells;

namespace {

// Three thumbnails and three previews at most; the cell builds three preview avatars and three
// preview labels to match.
constexpr int kMaxThumbnails = 3;
constexpr int kMaxPreviews = 3;
// The location label starts 10 past the name as capped here, not as measured.
constexpr double kNameMaxWidth = 160;
// Thumbnails keep this height at any width; only their width follows the screen.
constexpr double kThumbnailHeight = 72;

// Measuring and the views use these same fonts, so measured sizes match what the labels draw.
QFont nameFont() { return ui::Font::systemFont(15); }
QFont minorFont() { return ui::Font::systemFont(10); }
// The previews' attributed text names no font: the text engine's default draws it.
QFont previewFont() { return ui::Font::fontWithName(QStringLiteral("Helvetica"), 12); }

// Built once on first use and shared by measure and by the brief label, so the measured height and
// the drawn text agree.
const ui::TextBlock::Style &bodyStyle()
{
    static const ui::TextBlock::Style s_style = textStyle(ui::Font::systemFont(18), 0, 4);
    return s_style;
}

// Copies the shared preview style and adds this preview's own runs; the shared style itself is
// never changed.
ui::TextBlock::Style previewStyle(const NamedText &text)
{
    static const ui::TextBlock::Style s_style = textStyle(previewFont(), 0, 0);
    ui::TextBlock::Style style = s_style;
    style.runs = text.runs;
    return style;
}

// The entries of a list that are objects, with their positions; other entries are skipped.
QList<std::pair<int, QJsonObject>> objectEntries(const QJsonArray &list, int limit)
{
    QList<std::pair<int, QJsonObject>> entries;
    // A negative limit means no limit, and the limit counts objects kept, not entries scanned: [1,
    // {}, {}] with limit 1 yields only the object at position 1.
    for (int i = 0; i < list.size() && (limit < 0 || entries.size() < limit); ++i) {
        if (list.at(i).isObject())
            entries.append({ i, list.at(i).toObject() });
    }
    return entries;
}

QString previewName(const QJsonObject &comment)
{
    const QJsonValue name = comment.value(QStringLiteral("memberName"));
    // A missing or non-string name gives an empty string.
    return name.isString() ? name.toString() : QString();
}

NamedText previewText(const QJsonObject &comment)
{
    return namedText(previewName(comment), platform::json::textOrEmpty(comment.value(QStringLiteral("content"))));
}

} // namespace

// Height scope measures only what vertical positions depend on; name, time and section sizes, line
// counts and preview name widths are left out, since they only affect horizontal placing or
// drawing.
SeekHelpCellLayout::Measures SeekHelpCellLayout::measure(const helpData &post, double width, Scope scope)
{
    Measures measures;
    measures.scope = scope;
    measures.shownText = PostText::feedText(post.sqUserPostBrief);
    const QString &text = measures.shownText;
    // The width W - 20 matches the brief label's frame in placeText.
    measures.text = community::cells::measure(text, bodyStyle(), width - 20).height();
    // Line counts are needed only when the text reaches the cap and the label is cut to kTextCap
    // tall.
    if (scope == Scope::Fill && measures.text >= kTextCap)
        measures.textLines = linesWithin(text, bodyStyle(), width - 20, kTextCap);
    for (const auto &[index, comment] : objectEntries(post.sqTextCommentArray, kMaxPreviews)) {
        const NamedText named = previewText(comment);
        measures.previewTexts.append(named);
        const ui::TextBlock::Style style = previewStyle(named);
        // W - 66 is the preview label's width: it starts at 46 (20 + 20 avatar + 6) and ends 20
        // from the right.
        const double height = community::cells::measure(named.text, style, width - 66).height();
        measures.previewHeights.append(height);
        if (scope == Scope::Fill) {
            // Measured at 12 points; placePreviews uses it to widen the preview's tap button over
            // the name.
            measures.previewNameWidths.append(lineWidth(previewName(comment), ui::Font::systemFont(12)));
            // Stays 0 while the preview is under the cap; otherwise it holds the lines that fit
            // within kPreviewCap.
            measures.previewLines.append(height >= kPreviewCap ? linesWithin(named.text, style, width - 66, kPreviewCap) : 0);
        }
    }
    if (scope == Scope::Fill) {
        measures.name = lineSize(post.sqUserNameString, nameFont());
        measures.time = lineSize(post.sqTextTime.value_or(QString()), minorFont());
        measures.section = lineSize(post.sqTextModule, nameFont());
    }
    return measures;
}

namespace {

using Layout = SeekHelpCellLayout;

// The author's row: the avatar, the name (at most 160 wide), the place after it and the time at
// the right margin.
void placeAuthor(Layout &layout, const helpData &post, double W, const Layout::Measures &measures)
{
    // The name starts at 53, which is the avatar's 10 + 35 plus an 8 gap.
    layout.userHeadImage = QRectF(10, 15, 35, 35);
    layout.avatarAddress = post.sqUserImageString;
    layout.name = post.sqUserNameString;
    const double nameWidth = std::min(measures.name.width(), kNameMaxWidth);
    layout.nickNameLabel = QRectF(53, 25, nameWidth, measures.name.height());
    // The author button covers the avatar, the gap and the capped name, so a tap on either opens
    // the author.
    layout.userBtn = QRectF(10, 15, 35 + 8 + nameWidth, 35);
    layout.time = post.sqTextTime.value_or(QString());
    // The time is right-aligned 10 from the edge at its measured width.
    layout.timeLabel = QRectF(W - 10 - measures.time.width(), 30, measures.time.width(), measures.time.height());
    layout.location = post.sqUserLocation;
    const double locationX = layout.nickNameLabel.right() + 10;
    // Fills the gap between 10 past the name and the time's left edge, clamped at 0. With W = 375,
    // a 160 name and a 50 time: x = 223, width = 315 - 223 = 92.
    layout.locationLabel = QRectF(locationX, 30, std::max(0.0, (W - measures.time.width() - 10) - locationX), 10);
}

// The text, cut at six lines with the full-text button below it. Returns the bottom of both.
double placeText(Layout &layout, double W, const Layout::Measures &measures)
{
    layout.text = measures.shownText;
    // Empty text adds no 13 gap, so the next region starts right under the author row.
    if (layout.text.isEmpty()) {
        layout.briefLabel = QRectF(10, layout.userBtn.bottom(), W - 20, 0);
        return layout.briefLabel.bottom();
    }
    // A text exactly kTextCap tall is cut too and gets the full-text button.
    if (measures.text >= Layout::kTextCap) {
        layout.briefLabel = QRectF(10, layout.userBtn.bottom() + 13, W - 20, Layout::kTextCap);
        layout.briefLines = measures.textLines;
        layout.showsCheckButton = true;
        layout.checkBtn = QRectF(10, layout.briefLabel.bottom() + 4, 50, 14);
        return layout.checkBtn.bottom();
    }
    layout.briefLabel = QRectF(10, layout.userBtn.bottom() + 13, W - 20, measures.text);
    return layout.briefLabel.bottom();
}

// Up to three thumbnails below `y`; the badge on the third counts every picture. Returns their
// bottom (`y` without pictures).
double placeThumbnails(Layout &layout, const helpData &post, double W, double y, bool fill)
{
    // Every object entry counts toward the badge, not just the three shown; non-object entries are
    // neither shown nor counted.
    const QList<std::pair<int, QJsonObject>> pictures = objectEntries(post.sqTextPicArray, -1);
    if (pictures.isEmpty())
        return y;
    // 20 of margin plus two 6 gaps make 32: at W = 375 each thumbnail is about 114.3 wide.
    const double side = (W - 32) / 3;
    double x = 10;
    for (int k = 0; k < std::min<int>(kMaxThumbnails, pictures.size()); ++k) {
        const QRectF frame(x, y + 15, side, kThumbnailHeight);
        // Height scope builds no picture address.
        layout.thumbnails.append({ frame, fill ? pictureAddress(pictures.at(k).second, frame.size()) : QString() });
        x = frame.right() + 6;
    }
    if (pictures.size() > kMaxThumbnails) {
        layout.showsBadge = true;
        // With 5 pictures, three thumbnails show and the badge counts all 5.
        layout.badgeText = QStringLiteral("共%1张").arg(pictures.size());
        // W - 35 plus 25 ends at W - 10, the third thumbnail's right edge, so the badge sits on
        // its top-right corner.
        layout.picCountLabel = QRectF(W - 35, y + 15, 25, 13);
    }
    // All thumbnails share one height, so the first one's bottom (y + 15 + 72) is the region's
    // bottom.
    return layout.thumbnails.first().frame.bottom();
}

// The section tag at the left and the action row from the right margin (delete for the author
// or a manager, share, comment, like), then the rule under them. Returns the rule's bottom.
double placeActions(Layout &layout, const helpData &post, double W, const SignInFacts &viewer,
                    const Layout::Measures &measures, double y)
{
    layout.section = post.sqTextModule;
    layout.modeLabel = QRectF(QPointF(10, y + 18), measures.section);
    // The 9-tall arrow is centred on the label: for an 18-tall label it sits 4.5 below the label's
    // top.
    layout.modeImageView = QRectF(layout.modeLabel.right() + 5,
                                  layout.modeLabel.top() + (layout.modeLabel.height() - 9) / 2, 5, 9);
    // The section button spans the label, the 5 gap and the 5-wide arrow.
    layout.modeBtn = QRectF(layout.modeLabel.topLeft(),
                            QSizeF(layout.modeLabel.width() + 5 + 5, layout.modeLabel.height()));

    const double actions = y + 15;
    // Delete shows only for a signed-in viewer who wrote the post or is a manager.
    layout.showsDelete = viewer.signedIn && (post.sqUserIdString == viewer.memberId || viewer.isManager);
    // The delete slot ends at W - 10; every other action is placed leftward from it with 6 gaps.
    layout.delBtn = QRectF(W - 32, actions, 22, 22);
    // Without delete, share takes delete's slot, so the row stays against the right margin.
    layout.shareBtn = layout.showsDelete ? QRectF(layout.delBtn.x() - 6 - 22, actions, 22, 22) : layout.delBtn;
    layout.commentBtn = QRectF(layout.shareBtn.x() - 6 - 45, actions, 45, 22);
    layout.zanBtn = QRectF(layout.commentBtn.x() - 6 - 45, actions, 45, 22);
    layout.commentTitle = post.sqTextCommentCount;
    layout.zanTitle = post.sqTextZanCount;
    // A signed-out viewer never sees the like as selected, whatever the post says.
    layout.zanSelected = viewer.signedIn && platform::json::boolValue(post.sqIsJoint);

    // Comment and share share a top and a height, so both rules land 10 below the action row at
    // the same y.
    layout.lineLabel = QRectF(10, layout.commentBtn.bottom() + 10, W - 20, 0.5);
    layout.line = QRectF(0, layout.shareBtn.bottom() + 10, W, 0.5);
    return layout.line.bottom();
}

// The comment previews, each followed by the rule. Returns the last rule's bottom (`y` without
// previews).
double placePreviews(Layout &layout, const helpData &post, double W, const Layout::Measures &measures, double y, bool fill)
{
    const QList<std::pair<int, QJsonObject>> comments = objectEntries(post.sqTextCommentArray, kMaxPreviews);
    // The rule over the previews shows only when at least one preview does.
    layout.showsLineLabel = !comments.isEmpty();
    for (int k = 0; k < comments.size(); ++k) {
        const QJsonObject &comment = comments.at(k).second;
        Layout::Preview preview;
        // The entry is the comment's position in the full array, not its preview index, so a tap
        // still names the right comment when non-object entries come before it.
        preview.entry = comments.at(k).first;
        // The first preview sits 15 below the rule; each later one sits 11 below the previous
        // label.
        const double top = k == 0 ? layout.lineLabel.bottom() + 15 : layout.previews.last().label.bottom() + 11;
        preview.avatar = QRectF(20, top, 20, 20);
        if (fill)
            preview.avatarAddress = pictureAddress(comment.value(QStringLiteral("memberAvatar")), preview.avatar.size());
        preview.text = measures.previewTexts.value(k);
        // A long preview is cut to kPreviewCap, matching the line count measured for it.
        const double height = std::min(measures.previewHeights.value(k), Layout::kPreviewCap);
        preview.label = QRectF(preview.avatar.right() + 6, top + 3.5, W - 66, height);
        preview.lines = measures.previewLines.value(k);
        preview.button = QRectF(preview.avatar.topLeft(),
                                QSizeF(preview.avatar.width() + 6 + measures.previewNameWidths.value(k),
                                       preview.avatar.height()));
        layout.previews.append(preview);
        // Each preview moves the ending rule under itself, so after the loop it sits 15 below the
        // last preview.
        layout.line = QRectF(0, preview.label.bottom() + 15, W, 0.5);
        y = layout.line.bottom();
    }
    return y;
}

// The rest of the comments behind one full-width row, when three previews show and there are
// more. Returns the row's bottom (`y` without it).
double placeMoreReplies(Layout &layout, const helpData &post, double W, double y)
{
    const qint64 commentCount = platform::json::integerValue(post.sqTextCommentCount);
    // Two previews with ten comments show no row; three previews need at least four comments.
    if (layout.previews.size() != kMaxPreviews || commentCount < 4)
        return y;
    // The ending rule is hidden; the rule below the button closes the post instead.
    layout.showsLine = false;
    const double bottom = layout.previews.last().label.bottom();
    layout.lineCenterLabel = QRectF(0, bottom + 15, W, 0.5);
    layout.checkMoreBtn = QRectF(0, layout.lineCenterLabel.bottom(), W, 31);
    layout.lineDipLabel = QRectF(0, layout.checkMoreBtn.bottom(), W, 0.5);
    layout.showsMoreReplies = true;
    // The title counts the comments past the three previews: 10 comments gives 7.
    layout.moreRepliesTitle = QStringLiteral("查看%1条回复").arg(commentCount - 3);
    return layout.lineDipLabel.bottom();
}

} // namespace

// Each step starts from the bottom the previous one returned, so the order is fixed; placePreviews
// also reads the rule placed by placeActions, and placeMoreReplies reads the previews.
SeekHelpCellLayout SeekHelpCellLayout::place(const helpData &post, double W, const SignInFacts &viewer,
                                             const Measures &measures)
{
    SeekHelpCellLayout layout;
    const bool fill = measures.scope == Scope::Fill;
    placeAuthor(layout, post, W, measures);
    double y = placeText(layout, W, measures);
    y = placeThumbnails(layout, post, W, y, fill);
    y = placeActions(layout, post, W, viewer, measures, y);
    y = placePreviews(layout, post, W, measures, y, fill);
    y = placeMoreReplies(layout, post, W, y);
    layout.panelHeight = y;
    // The extra 10 below the panel shows the cell's gap colour between posts.
    layout.rowHeight = y + 10;
    return layout;
}

SeekHelpCellLayout SeekHelpCellLayout::make(const helpData &post, double width, const SignInFacts &viewer, Scope scope)
{
    return place(post, width, viewer, measure(post, width, scope));
}

SeekHelpTableViewCell::SeekHelpTableViewCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    // The cell's background is the gap colour; the panel drawn over it covers everything but the
    // bottom 10.
    setBackgroundColor(colour::kCellGap);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    buildViews();
}

SeekHelpTableViewCell::~SeekHelpTableViewCell() = default;

// The second image is set only for the given state; an empty name leaves only the normal image.
ui::Button *SeekHelpTableViewCell::addActionButton(const QString &image, const QString &otherImage,
                                                   ui::ControlState otherState, const QSizeF &size)
{
    auto *button = new ui::Button(QRectF(QPointF(0, 0), size));
    button->setImage(packaged(image));
    if (!otherImage.isEmpty())
        button->setImage(packaged(otherImage), otherState);
    styleGreyButton(button, colour::kButtonFill, colour::kButtonPressed);
    m_dipView->addSubview(button);
    return button;
}

// Transparent backgrounds for the normal and highlighted states, so a press shows no visible
// change over the labels under it.
ui::Button *SeekHelpTableViewCell::addClearButton(const QRectF &frame)
{
    const ui::Image clear(UIImageExtend::createImageWithColor(Qt::transparent));
    auto *button = new ui::Button(frame);
    button->setBackgroundImage(clear);
    button->setBackgroundImage(clear, ui::ControlStateHighlighted);
    m_dipView->addSubview(button);
    return button;
}

ui::Label *SeekHelpTableViewCell::addLabel(const QFont &font, const QColor &colour)
{
    auto *made = new ui::Label();
    made->setFont(font);
    made->setTextColor(colour);
    made->setTextAlignment(ui::TextAlignment::Left);
    made->setBackgroundColor(Qt::transparent);
    m_dipView->addSubview(made);
    return made;
}

// A rule is a label with a background colour and no text; its frames give it a 0.5 height.
ui::Label *SeekHelpTableViewCell::addRule(const QColor &colour)
{
    auto *made = new ui::Label();
    made->setBackgroundColor(colour);
    m_dipView->addSubview(made);
    return made;
}

// The views are made once, bottom to top in the order they overlap, and placed by each fill.
void SeekHelpTableViewCell::buildViews()
{
    // Views are sized to the screen here, but every fill resets their frames from the layout's
    // width.
    const double W = screenWidth();
    // The 100 height holds only until the first fill sets the panel height.
    m_dipView = new ui::View(QRectF(0, 0, W, 100));
    m_dipView->setBackgroundColor(colour::kPanel);
    contentView()->addSubview(m_dipView);

    buildAuthorViews();
    buildTextViews(W);
    buildPictureViews(W);
    buildActionViews();
    buildPreviewViews();
    buildMoreRepliesViews(W);
    wireTaps();
}

void SeekHelpTableViewCell::buildAuthorViews()
{
    m_userHeadImage = new ui::ImageView(QRectF(10, 15, 35, 35));
    m_userHeadImage->setClipsToBounds(true);
    m_userHeadImage->setCornerRadius(17);
    m_dipView->addSubview(m_userHeadImage);
    m_nickNameLabel = addLabel(nameFont(), colour::kNameText);
    // Added after the avatar and name, so it lies above both and takes their taps.
    m_userBtn = addClearButton(QRectF());
    m_locationLabel = addLabel(minorFont(), colour::kMinorText);
    m_timeLabel = addLabel(minorFont(), colour::kMinorText);
}

void SeekHelpTableViewCell::buildTextViews(double W)
{
    m_briefLabel = addLabel(ui::Font::systemFont(18), colour::kBodyText);
    applyStyle(m_briefLabel, bodyStyle());
    // This frame holds only until the first fill.
    m_briefLabel->setFrame(QRectF(10, 63, W - 20, 0));

    m_checkBtn = new ui::Button(QRectF(10, 0, 50, 14));
    m_checkBtn->setTitle(QStringLiteral("查看全文"));
    m_checkBtn->setFont(ui::Font::systemFont(12));
    m_checkBtn->setTitleColor(colour::kAccent);
    // Hidden until a post's text reaches the cap.
    m_checkBtn->setHidden(true);
    m_dipView->addSubview(m_checkBtn);
}

void SeekHelpTableViewCell::buildPictureViews(double W)
{
    for (ui::ImageView *&picture : m_picBtns) {
        picture = new ui::ImageView(QRectF(0, 0, (W - 32) / 3, kThumbnailHeight));
        picture->setBackgroundColor(Qt::transparent);
        // Thumbnails take no taps in this cell.
        picture->setUserInteractionEnabled(false);
        picture->setHidden(true);
        m_dipView->addSubview(picture);
    }
    m_picCountLabel = addLabel(ui::Font::systemFont(8), colour::kBadgeText);
    m_picCountLabel->setBackgroundColor(colour::badgeFill());
    m_picCountLabel->setTextAlignment(ui::TextAlignment::Center);
    m_picCountLabel->setHidden(true);
}

// The section tag and the action row.
void SeekHelpTableViewCell::buildActionViews()
{
    m_modeLabel = addLabel(nameFont(), colour::kAccent);
    m_modeImageView = new ui::ImageView(QRectF(0, 0, 5, 9));
    m_modeImageView->setImage(packaged(QStringLiteral("sqArrow.png")));
    m_dipView->addSubview(m_modeImageView);
    // Added after the section label and arrow, so it lies above both.
    m_modeBtn = addClearButton(QRectF());

    m_delBtn = addActionButton(QStringLiteral("sqDel.png"), QString(), ui::ControlStateNormal, QSizeF(22, 22));
    m_shareBtn = addActionButton(QStringLiteral("sqShare.png"), QString(), ui::ControlStateNormal, QSizeF(22, 22));
    m_commentBtn = addActionButton(QStringLiteral("sqComment.png"), QStringLiteral("sqCommentSel.png"),
                                   ui::ControlStateHighlighted, QSizeF(45, 22));
    pinIconAndCount(m_commentBtn);
    m_zanBtn = addActionButton(QStringLiteral("sqPraise.png"), QStringLiteral("sqPraiseSel.png"),
                               ui::ControlStateSelected, QSizeF(45, 22));
    pinIconAndCount(m_zanBtn);
}

// The rule over the previews and the three previews' avatars, texts and name buttons.
void SeekHelpTableViewCell::buildPreviewViews()
{
    m_lineLabel = addRule(colour::kPreviewRule);
    for (int k = 0; k < kMaxPreviews; ++k) {
        auto *avatar = new ui::ImageView(QRectF(20, 0, 20, 20));
        // The preview avatars and labels are kept in no field and are found again by these tags.
        avatar->setTag(kPreviewAvatarTag + k);
        avatar->setClipsToBounds(true);
        avatar->setCornerRadius(10);
        avatar->setBackgroundColor(Qt::transparent);
        avatar->setHidden(true);
        m_dipView->addSubview(avatar);
    }
    for (int k = 0; k < kMaxPreviews; ++k) {
        ui::Label *preview = addLabel(previewFont(), colour::kBodyText);
        preview->setTag(kPreviewLabelTag + k);
        // Each fill sets the label's real line count.
        preview->setNumberOfLines(0);
        preview->setLineBreakMode(ui::LineBreakMode::WordWrapping);
        preview->setHidden(true);
    }
    // Added after the preview labels, so the buttons lie above them.
    for (ui::Button *&button : m_previewButtons) {
        button = addClearButton(QRectF());
        button->setHidden(true);
    }
}

// The row for the rest of the comments between its rules, and the rule that ends the post.
void SeekHelpTableViewCell::buildMoreRepliesViews(double W)
{
    m_lineCenterLabel = addRule(colour::kFeedRule);
    m_lineCenterLabel->setHidden(true);
    m_checkMoreBtn = addClearButton(QRectF(0, 0, W, 31));
    m_checkMoreBtn->setFont(ui::Font::systemFont(12));
    m_checkMoreBtn->setTitleColor(colour::kAccent);
    m_checkMoreBtn->setHidden(true);
    m_lineDipLabel = addRule(colour::kFeedRule);
    m_lineDipLabel->setHidden(true);
    m_line = addRule(colour::kFeedRule);
    m_line->setHidden(true);
}

// Each button tells the delegate with the row its tag names; a preview's name with the preview's
// entry as the section.
void SeekHelpTableViewCell::wireTaps()
{
    // The delegate and the tag are read at tap time, so each tap reports the row of the latest
    // fill; with no delegate nothing is sent.
    auto straight = [this](ui::Button *button, auto send) {
        button->addAction(ui::ControlEvent::TouchUpInside, [this, button, send] {
            if (SeekHelpTableViewCellDelegate *delegate = m_delegate)
                send(*delegate, straightIndexPath(button->tag()), button);
        });
    };
    // The author button passes true; the preview buttons below pass false.
    straight(m_userBtn, [](SeekHelpTableViewCellDelegate &d, const ui::IndexPath &path, ui::Button *button) {
        d.seekHelpCommentUserButtonClick(path, true, button);
    });
    straight(m_checkBtn, [](SeekHelpTableViewCellDelegate &d, const ui::IndexPath &path, ui::Button *) {
        d.seekHelpCheckTextButtonClick(path);
    });
    straight(m_modeBtn, [](SeekHelpTableViewCellDelegate &d, const ui::IndexPath &path, ui::Button *) {
        d.seekHelpModeButtonClick(path);
    });
    straight(m_delBtn, [](SeekHelpTableViewCellDelegate &d, const ui::IndexPath &path, ui::Button *) {
        d.seekHelpDeleteButtonClick(path);
    });
    straight(m_shareBtn, [](SeekHelpTableViewCellDelegate &d, const ui::IndexPath &path, ui::Button *) {
        d.seekHelpShareButtonClick(path);
    });
    straight(m_commentBtn, [](SeekHelpTableViewCellDelegate &d, const ui::IndexPath &path, ui::Button *) {
        d.seekHelpCommentButtonClick(path);
    });
    straight(m_zanBtn, [](SeekHelpTableViewCellDelegate &d, const ui::IndexPath &path, ui::Button *button) {
        d.seekHelpZanButtonClick(path, button);
    });
    straight(m_checkMoreBtn, [](SeekHelpTableViewCellDelegate &d, const ui::IndexPath &path, ui::Button *) {
        d.seekHelpCheckMoreCommentButtonClick(path);
    });
    for (ui::Button *button : m_previewButtons) {
        // The tag is row * 100000 + entry, set at fill time: row 4, entry 2 gives 400002.
        button->addAction(ui::ControlEvent::TouchUpInside, [this, button] {
            if (SeekHelpTableViewCellDelegate *delegate = m_delegate)
                delegate->seekHelpCommentUserButtonClick(swappedIndexPath(button->tag()), false, button);
        });
    }
}

ui::ImageView *SeekHelpTableViewCell::previewAvatar(int index) const
{
    // qobject_cast gives null when no view has that tag or the view is of another type.
    return qobject_cast<ui::ImageView *>(m_dipView->viewWithTag(kPreviewAvatarTag + index));
}

ui::Label *SeekHelpTableViewCell::previewLabel(int index) const
{
    return qobject_cast<ui::Label *>(m_dipView->viewWithTag(kPreviewLabelTag + index));
}

void SeekHelpTableViewCell::showPicture(ui::ImageView *view, const QString &address, const ui::Image &placeholder,
                                        bool cropToView)
{
    // The placeholder is shown first, so a reused cell does not keep the previous post's picture
    // while the new one loads.
    view->setImage(placeholder);
    m_pictures.request(view, address, [view, cropToView](const QImage &image, bool) {
        // Thumbnails are resized to their view's size; avatars show the picture as delivered.
        view->setImage(ui::Image(cropToView ? UIImageExtend::resizeImageWithSize(image, view->size()) : image));
    });
}

void SeekHelpTableViewCell::loadCellDataForCellWithModel(const helpData &post, const ui::IndexPath &indexPath)
{
    // Uses the screen width and the current sign-in state.
    loadCellDataForCellWithModel(post, indexPath, screenWidth(), SignInFacts::current());
}

void SeekHelpTableViewCell::loadCellDataForCellWithModel(const helpData &post, const ui::IndexPath &indexPath,
                                                         double width, const SignInFacts &viewer)
{
    const SeekHelpCellLayout layout = SeekHelpCellLayout::make(post, width, viewer);

    // All of the post's action buttons carry the same tag, so each tap names this row.
    const int tag = straightTag(indexPath);
    for (ui::Button *button : { m_checkBtn, m_modeBtn, m_zanBtn, m_delBtn, m_commentBtn, m_shareBtn, m_checkMoreBtn,
                                m_userBtn })
        button->setTag(tag);
    for (int k = 0; k < kMaxPreviews; ++k)
        m_previewButtons.at(k)->setTag(indexPath.row * 100000 + layout.previews.value(k).entry);

    // One placeholder serves the author avatar and every preview avatar.
    const ui::Image head = packaged(kAvatarPlaceholder);
    fillAuthor(layout, head);
    fillText(layout);
    fillThumbnails(layout);
    fillActions(layout);
    fillPreviews(layout, head);
    fillMoreReplies(layout);

    m_picViewHeight = layout.panelHeight;
    // Only the panel takes the layout's height; the 10 below it is left to the cell.
    m_dipView->setFrame(QRectF(0, 0, width, layout.panelHeight));
}

void SeekHelpTableViewCell::fillAuthor(const SeekHelpCellLayout &layout, const ui::Image &head)
{
    m_userHeadImage->setFrame(layout.userHeadImage);
    showPicture(m_userHeadImage, layout.avatarAddress, head, false);
    m_nickNameLabel->setText(layout.name);
    m_nickNameLabel->setFrame(layout.nickNameLabel);
    m_userBtn->setFrame(layout.userBtn);
    m_timeLabel->setText(layout.time);
    m_timeLabel->setFrame(layout.timeLabel);
    m_locationLabel->setText(layout.location);
    m_locationLabel->setFrame(layout.locationLabel);
}

void SeekHelpTableViewCell::fillText(const SeekHelpCellLayout &layout)
{
    m_briefLabel->setText(layout.text);
    m_briefLabel->setNumberOfLines(layout.briefLines);
    m_briefLabel->setFrame(layout.briefLabel);
    m_checkBtn->setHidden(!layout.showsCheckButton);
    if (layout.showsCheckButton)
        m_checkBtn->setFrame(layout.checkBtn);
}

void SeekHelpTableViewCell::fillThumbnails(const SeekHelpCellLayout &layout)
{
    // All thumbnails share a size, so the placeholder is resized once to the first one; a post
    // without pictures keeps the previous placeholder.
    if (!layout.thumbnails.isEmpty())
        m_thumbnailPlaceholder = ui::Image(UIImageExtend::resizeLocalImageWithSize(
            packaged(kThumbnailPlaceholder).image(), layout.thumbnails.first().frame.size()));
    for (int k = 0; k < kMaxThumbnails; ++k) {
        ui::ImageView *picture = m_picBtns.at(k);
        const bool shown = k < layout.thumbnails.size();
        picture->setHidden(!shown);
        if (!shown) {
            // Slots past the post's thumbnails are hidden and dropped from m_pictures.
            m_pictures.forget(picture);
            continue;
        }
        picture->setFrame(layout.thumbnails.at(k).frame);
        showPicture(picture, layout.thumbnails.at(k).address, m_thumbnailPlaceholder, true);
    }
    m_picCountLabel->setHidden(!layout.showsBadge);
    if (layout.showsBadge) {
        m_picCountLabel->setText(layout.badgeText);
        m_picCountLabel->setFrame(layout.picCountLabel);
    }
}

void SeekHelpTableViewCell::fillActions(const SeekHelpCellLayout &layout)
{
    m_modeLabel->setText(layout.section);
    m_modeLabel->setFrame(layout.modeLabel);
    m_modeImageView->setFrame(layout.modeImageView);
    m_modeBtn->setFrame(layout.modeBtn);

    // The delete button is placed even when hidden; share's frame already accounts for it.
    m_delBtn->setHidden(!layout.showsDelete);
    m_delBtn->setFrame(layout.delBtn);
    m_shareBtn->setFrame(layout.shareBtn);
    m_commentBtn->setFrame(layout.commentBtn);
    m_zanBtn->setFrame(layout.zanBtn);
    m_commentBtn->setTitle(layout.commentTitle);
    m_zanBtn->setTitle(layout.zanTitle);
    m_zanBtn->setSelected(layout.zanSelected);
}

// The previews shown, the slots of those the post lacks emptied, and the rule that ends the post.
void SeekHelpTableViewCell::fillPreviews(const SeekHelpCellLayout &layout, const ui::Image &head)
{
    m_lineLabel->setFrame(layout.lineLabel);
    m_lineLabel->setHidden(!layout.showsLineLabel);
    for (int k = 0; k < kMaxPreviews; ++k) {
        ui::ImageView *avatar = previewAvatar(k);
        ui::Label *text = previewLabel(k);
        ui::Button *button = m_previewButtons.at(k);
        const bool shown = k < layout.previews.size();
        avatar->setHidden(!shown);
        text->setHidden(!shown);
        button->setHidden(!shown);
        if (!shown) {
            // Emptied slots shrink to zero size as well as being hidden.
            avatar->setFrame(QRectF(20, 0, 0, 0));
            text->setFrame(QRectF(46, 0, 0, 0));
            m_pictures.forget(avatar);
            continue;
        }
        const SeekHelpCellLayout::Preview &preview = layout.previews.at(k);
        avatar->setFrame(preview.avatar);
        showPicture(avatar, preview.avatarAddress, head, false);
        text->setAttributedText(preview.text.text, preview.text.runs);
        text->setNumberOfLines(preview.lines);
        text->setFrame(preview.label);
        button->setFrame(preview.button);
    }
    // Hidden when the more-replies row ends the post.
    m_line->setHidden(!layout.showsLine);
    m_line->setFrame(layout.line);
}

void SeekHelpTableViewCell::fillMoreReplies(const SeekHelpCellLayout &layout)
{
    m_lineCenterLabel->setHidden(!layout.showsMoreReplies);
    m_checkMoreBtn->setHidden(!layout.showsMoreReplies);
    m_lineDipLabel->setHidden(!layout.showsMoreReplies);
    if (layout.showsMoreReplies) {
        m_lineCenterLabel->setFrame(layout.lineCenterLabel);
        m_checkMoreBtn->setFrame(layout.checkMoreBtn);
        m_checkMoreBtn->setTitle(layout.moreRepliesTitle);
        m_lineDipLabel->setFrame(layout.lineDipLabel);
    }
}

double SeekHelpTableViewCell::heightForCellWithModel(const helpData &post)
{
    return heightForCellWithModel(post, screenWidth());
}

double SeekHelpTableViewCell::heightForCellWithModel(const helpData &post, double width)
{
    // Which member looks changes no height.
    return SeekHelpCellLayout::make(post, width, SignInFacts(), SeekHelpCellLayout::Scope::Height).rowHeight;
}

void SeekHelpTableViewCell::setHighlighted(bool highlighted, bool animated)
{
    ui::TableViewCell::setHighlighted(highlighted, animated);
    // Only the panel changes colour, so the gap below the post keeps its own.
    m_dipView->setBackgroundColor(highlighted ? colour::kPanelTouched : colour::kPanel);
}

void SeekHelpTableViewCell::setSelected(bool selected, bool animated)
{
    ui::TableViewCell::setSelected(selected, animated);
    // Selecting sets no colour of its own; deselecting restores the plain panel colour.
    if (!selected)
        m_dipView->setBackgroundColor(colour::kPanel);
}
