/*
 * Builds the older profile editor's table and saves its edits. viewDidLoad lays a table under the
 * top bar. The data-source methods give two sections (avatar, nickname), or four for an account
 * bound to a mobile number (adding three password rows and a hint row), and cellForRow stores each
 * field it builds in the member pointers that SureEditButtonClick, didSelectRow and hiddenKeyBord
 * read. Saving sends up to three requests, each counted by requestSent; every answer passes
 * through checkAllRequestFinish, which counts down, hides the submitting HUD, reloads the table
 * and, when none failed, pops the screen after kCloseDelay.
 */
#include "account/EditUserInfoViewController.h"

#include "account/AccountScreenKit.h"
#include "account/BVModifyPasswordViewController.h"
#include "widgets/BVSettingItemCell.h"
#include "account/MemberRequest.h"
#include "shell/Navigator.h"
#include "shell/PicturePick.h"
#include "shell/ScreenKit.h"

#include "core/Theme.h"
#include "core/image/KWImageDownloader.h"
#include "core/net/BVHttp.h"
#include "core/session/MemberSession.h"

#include "platform/views/Animation.h"
#include "platform/text/Font.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/runtime/Guard.h"
#include "platform/overlays/HUD.h"
#include "platform/controls/Label.h"
#include "platform/runtime/Log.h"
#include "platform/navigation/NavigationController.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/UserDefaults.h"
#include "platform/storage/Json.h"

namespace {

const QColor kBarRule { 0xdd, 0xdd, 0xdd };   // the rule under the avatar and name rows
const QColor kFieldRule { 0xcb, 0xcb, 0xcb }; // the rule under each input row

// Every stored value read or written here (header_url, the avatar parts, name, userTokenKey) goes
// through the standard user defaults.
platform::UserDefaults &defaults()
{
    return platform::UserDefaults::standard();
}

using platform::json::stringOrWholeNumber;

// Adds a transparent system-font label with the given text to parent and returns it; most callers
// ignore the result because the label only needs to sit in parent's subviews.
ui::Label *caption(const QRectF &frame, double size, const QColor &colour, const QString &words, ui::View *parent)
{
    auto *label = new ui::Label(frame);
    label->setFont(ui::Font::systemFont(size));
    label->setTextColor(colour);
    label->setBackgroundColor(Qt::transparent);
    label->setText(words);
    parent->addSubview(label);
    return label;
}

} // namespace

void EditUserInfoViewController::viewDidLoad()
{
    // configureNavView runs before the table is made, so topBar().view() already exists when the
    // table is inserted below it.
    QBCommonViewController::viewDidLoad();
    configureNavView();
    // The table covers the whole view, including the area under the top bar; heightForHeader pads
    // section 0 by the bar's height so the first row starts below it.
    m_table = new ui::TableView(QRectF(QPointF(0, 0), view()->frame().size()));
    m_table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_table->setBackgroundColor(Qt::transparent);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    // With a bar, the table goes beneath it so the bar stays drawn on top, and tapping the bar
    // dismisses the keyboard.
    if (ui::View *bar = topBar().view()) {
        view()->insertSubviewBelow(m_table, bar);
        bar->addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { hiddenKeyBord(); }));
    } else {
        view()->addSubview(m_table);
    }
    view()->setBackgroundColor(theme::pageBackground());
}

void EditUserInfoViewController::configureNavView()
{
    // An existing bar view means the bar was already set up, so a second call leaves its buttons
    // and title untouched.
    if (topBar().view())
        return;
    configureTopBar();
    topBar().resetButton(TopBar::Side::Right, TopBar::packagedImage(QStringLiteral("bv_sh_submit_ok_nor.png")),
                        TopBar::packagedImage(QStringLiteral("bv_sh_submit_ok_pre.png")));
    if (ui::Button *right = topBar().rightButton())
        right->onTouchUpInside = [this] { SureEditButtonClick(); };
    topBar().paint(ModuleChrome::forModule(QString()));
    topBar().setTitle(QStringLiteral("修改资料"));
    topBar().setSubtitle(QStringLiteral("EDIT USER INFO"));
}

bool EditUserInfoViewController::boundToMobile() const
{
    // mdlIsBindMobile is text: it is trimmed and parsed as a 64-bit integer, and text that is not
    // a number parses to 0, so " 1" counts as bound while "", "0" or "yes" do not; a null model
    // counts as unbound.
    return m_model && m_model->mdlIsBindMobile.trimmed().toLongLong() != 0;
}

int EditUserInfoViewController::numberOfSections(ui::TableView &)
{
    // Bound: 0 avatar, 1 nickname, 2 the three password rows, 3 the hint row. Unbound: only
    // sections 0 and 1, so the password fields are never built.
    return boundToMobile() ? 4 : 2;
}

int EditUserInfoViewController::numberOfRows(ui::TableView &, int section)
{
    // Only the password section has more than one row.
    return section == 2 ? 3 : 1;
}

double EditUserInfoViewController::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    // The avatar row is 61 high; every other row, the hint row included, is 45.
    return indexPath.section == 0 ? 61 : 45;
}

double EditUserInfoViewController::heightForHeader(ui::TableView &, int section)
{
    // Without a bar view 64 is used. With a 64-high bar, section 0's header is 79, so the avatar
    // row sits 15 below the bar; the other sections are spaced by 14.
    const double bar = topBar().view() ? topBar().view()->frame().height() : 64;
    return section == 0 ? bar + 15 : 14;
}

ui::View *EditUserInfoViewController::viewForHeader(ui::TableView &, int)
{
    // An empty transparent header, so the spacing shows the page background.
    auto *header = new ui::View;
    header->setBackgroundColor(Qt::transparent);
    return header;
}

ui::TableViewCell *EditUserInfoViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // Every row uses the same reuse identifier, so a dequeued cell may still hold another
    // section's views.
    ui::TableViewCell *cell = tableView.dequeueReusableCell(QStringLiteral("EditTableCell"));
    if (!cell)
        cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, QStringLiteral("EditTableCell"));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(Qt::transparent);
    // Deleting every old child first is what lets any cell serve any section: each call rebuilds
    // the content from nothing.
    for (ui::View *child : cell->contentView()->subviews())
        delete child;
    const double width = view()->width();
    ui::View *content = cell->contentView();
    // The hint row is only a caption; it gets no white bar and no rule.
    if (indexPath.section == 3) {
        caption(QRectF(29, 4, 140, 16), 14, theme::tertiaryText(), QStringLiteral("密码留空则不修改"), content);
        return cell;
    }
    // A white bar inset 15 on each side, its height matching heightForRow for the section.
    auto *bar = new ui::View(QRectF(15, 0, width - 30, indexPath.section == 0 ? 61 : 45));
    bar->setBackgroundColor(Qt::white);
    content->addSubview(bar);
    // The rule at y 44.5 fits a 45-high row; the avatar row and the last password row move and
    // recolour it below.
    auto *line = new ui::View(QRectF(0, 44.5, width - 30, 0.5));
    line->setBackgroundColor(kBarRule);
    bar->addSubview(line);
    if (indexPath.section == 0) {
        // A new head image is made each time the row is built; because m_headImage is a QPointer
        // it reads null once the old view is deleted on reuse, which is why didFinishPickingMedia
        // and checkAllRequestFinish test it.
        m_headImage = makeHeadImage();
        bar->addSubview(m_headImage);
        caption(QRectF(84, 21, 100, 18), 16, theme::bodyText(), QStringLiteral("修改头像"), bar);
        auto *arrow = new ui::ImageView(QRectF(260, 25, 12, 12));
        arrow->setImage(TopBar::packagedImage(QStringLiteral("user-icon-info-arrow.png")));
        bar->addSubview(arrow);
        // Moves the rule to the bottom of the 61-high bar (y 60, 1 thick) in the input-row colour.
        line->setFrame(QRectF(0, 60, width - 30, 1));
        line->setBackgroundColor(kFieldRule);
        return cell;
    }
    // Each input sits at x 84 inside the bar; the password rows are built with secure entry.
    const auto field = [&](const QString &placeholder, bool secure) {
        auto *input = new ui::TextField(QRectF(84, 13, 190, 18));
        input->setTextColor(theme::tertiaryText());
        input->setFont(ui::Font::systemFont(14));
        input->setPlaceholder(placeholder);
        input->setSecureTextEntry(secure);
        bar->addSubview(input);
        return input;
    };
    if (indexPath.section == 1) {
        caption(QRectF(30, 15, 65, 15), 15, theme::bodyText(), QStringLiteral("昵称"), content);
        m_nameTextField = field(QStringLiteral("修改昵称"), false);
        // The nickname field is refilled from the model on every rebuild, so the reloadData in
        // checkAllRequestFinish replaces typed text with the model's name, which after a
        // successful save is the name the server returned.
        m_nameTextField->setText(m_model ? m_model->mdlMemberName : QString());
        return cell;
    }
    // The row title also serves as the field's placeholder; the row is clamped to 0..2 so it
    // always indexes within the three titles.
    static const char16_t *const titles[] = { u"原始密码", u"修改密码", u"重复密码" };
    const QString title = QString::fromUtf16(titles[std::clamp(indexPath.row, 0, 2)]);
    caption(QRectF(30, 15, 65, 15), 15, theme::bodyText(), title, content);
    ui::TextField *input = field(title, true);
    // Keeps each password field for the save path and for didSelectRow to focus.
    if (indexPath.row == 0)
        m_oldPwd = input;
    else if (indexPath.row == 1)
        m_pwd = input;
    else {
        m_confirmPwd = input;
        // Only the last password row gets the 1-thick rule at y 44 in the input-row colour.
        line->setFrame(QRectF(0, 44, width - 30, 1));
        line->setBackgroundColor(kFieldRule);
    }
    content->bringSubviewToFront(bar);
    return cell;
}

ui::ImageView *EditUserInfoViewController::makeHeadImage()
{
    auto *headImage = new ui::ImageView(QRectF(10, 10, 40, 40));
    // A picked but not yet uploaded picture is shown at half alpha; checkAllRequestFinish sets
    // alpha back to 1 when the save finishes.
    if (!m_uploadHeadImageData.isEmpty()) {
        headImage->setImage(ui::Image(QImage::fromData(m_uploadHeadImageData, "PNG")));
        headImage->setAlpha(0.5);
    } else {
        headImage->setImage(TopBar::packagedImage(QStringLiteral("avatar_80.png")));
        // Otherwise the bundled placeholder shows first and the stored header_url, when set,
        // replaces it once downloaded.
        const QString url = defaults().stringForKey(QStringLiteral("header_url"));
        if (!url.isEmpty()) {
            // The callback holds a weak pointer because cell reuse may delete this view before the
            // download returns; it then does nothing, as it does for a null image.
            QPointer<ui::ImageView> head(headImage);
            screenkit::imageDownloader().downloadImage(url, [head](const QImage &image, HttpError *, bool fromCache) {
                if (!head || image.isNull())
                    return;
                head->setImage(ui::Image(image));
                // Only a fresh download fades in over 0.8 s; an image from the cache appears at
                // once.
                if (!fromCache) {
                    head->setAlpha(0);
                    ui::animate(0.8, [head] { if (head) head->setAlpha(1); });
                }
            });
        }
    }
    return headImage;
}

void EditUserInfoViewController::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    tableView.deselectRow(indexPath, false);
    // The avatar row dismisses the keyboard and offers the picture sources, with this screen as
    // presenter and picker delegate.
    if (indexPath.section == 0) {
        hiddenKeyBord();
        picturepick::offerSources(this, this);
        return;
    }
    ui::TextField *field = nullptr;
    // Other rows focus their own field; the hint row leaves field null and nothing is focused.
    if (indexPath.section == 1)
        field = m_nameTextField;
    else if (indexPath.section == 2)
        field = indexPath.row == 0 ? m_oldPwd.data() : indexPath.row == 1 ? m_pwd.data() : m_confirmPwd.data();
    if (field)
        field->becomeFirstResponder();
}

bool EditUserInfoViewController::didFinishPickingMedia(ui::ImagePickerController &picker, const ui::ImagePickerMediaInfo &info)
{
    const ui::Image picked = picturepick::pickedImage(info);
    // A null picture leaves any earlier pending upload in place, but the picker is still closed.
    if (!picked.isNull()) {
        // The stored PNG is what gets uploaded, and the preview is decoded from those same bytes,
        // so what is shown is what is sent.
        m_uploadHeadImageData = picturepick::avatarPng(picked.image());
        if (m_headImage) {
            m_headImage->setImage(ui::Image(QImage::fromData(m_uploadHeadImageData, "PNG")));
            m_headImage->setAlpha(0.5);
        }
    }
    picturepick::close(picker);
    return true;
}

void EditUserInfoViewController::hiddenKeyBord()
{
    // All four fields resign; null ones are skipped, as the password fields are for an unbound
    // account.
    for (ui::TextField *field : { m_nameTextField.data(), m_oldPwd.data(), m_pwd.data(), m_confirmPwd.data() }) {
        if (field)
            field->resignFirstResponder();
    }
}

void EditUserInfoViewController::SureEditButtonClick()
{
    hiddenKeyBord();
    // While any request is still counted, another press does nothing, so a save is never sent
    // twice.
    if (m_requestNumber > 0)
        return;
    // The password rows, when shown: all three empty changes nothing, else the change-password
    // checks decide before anything is sent.
    const QString oldPassword = m_oldPwd ? m_oldPwd->text() : QString();
    const QString password = m_pwd ? m_pwd->text() : QString();
    const QString password2 = m_confirmPwd ? m_confirmPwd->text() : QString();
    // Unbound accounts never change the password. Bound, all three fields empty means no change;
    // any one filled sends the whole trio to the checks.
    const bool changePassword = boundToMobile() && !(oldPassword.isEmpty() && password.isEmpty() && password2.isEmpty());
    if (changePassword) {
        // A non-empty problem stops the whole save, the avatar and nickname included, and nothing
        // is counted or shown as submitting.
        const QString problem = BVModifyPasswordViewController::problem(oldPassword, password, password2);
        if (!problem.isEmpty()) {
            notice().show(QString(), problem);
            return;
        }
    }
    // The failure flag starts clear for each save, so an earlier failed save does not keep this
    // one from closing the screen.
    m_anyFailed = false;
    if (!m_uploadHeadImageData.isEmpty())
        sendHeadImageRequestPost(m_uploadHeadImageData);
    const QString name = m_nameTextField ? m_nameTextField->text() : QString();
    // The nickname is sent only when it is non-empty and differs from the model's, so clearing the
    // field keeps the old name.
    if (!name.isEmpty() && m_model && name != m_model->mdlMemberName)
        setNickNameRequest();
    if (changePassword)
        sendPasswordRequest(oldPassword, password);
    // The HUD appears only when something was actually sent; a press with nothing changed shows
    // nothing. checkAllRequestFinish later matches this label and mode before hiding it.
    if (m_requestNumber > 0) {
        if (ui::HUD *hud = notice().hud()) {
            hud->setMode(ui::HUD::Mode::Indeterminate);
            hud->setLabelText(QStringLiteral("正在提交"));
            hud->setDetailsLabelText(QString());
            hud->show(true);
        }
    }
}

void EditUserInfoViewController::requestSent()
{
    // Only requests whose handle became active are counted, and checkAllRequestFinish takes one
    // off per answer.
    ++m_requestNumber;
}

void EditUserInfoViewController::sendHeadImageRequestPost(const QByteArray &png)
{
    const QJsonObject fields { { QStringLiteral("appid"), BVHttp::contentAppId() },
                               { QStringLiteral("appkey"), BVHttp::contentAppKey() } };
    // The avatar goes up as media alongside the content appid and appkey fields.
    m_avatarRequest = MemberRequest::postEdit(
        fields, picturepick::avatarMedia(png), [this](const ReplyEnvelope &reply) {
            bool failed = false;
            if (reply.hasVerdict()) {
                // Any answer with a verdict clears the pending picture, failed or not, so the next
                // press does not send it again.
                m_uploadHeadImageData.clear();
                if (!reply.isSuccess()) {
                    notice().show(reply.msg, QString());
                    failed = true;
                } else if (const QJsonValue avatar = reply.data.toObject().value(QStringLiteral("avatar")); avatar.isObject()) {
                    const QJsonObject parts = avatar.toObject();
                    QString url;
                    // Each part is stored under its own key and appended in order host, dir,
                    // filepath, filename; parts "h", "/d/", "p/" and "f.png" give "h/d/p/f.png".
                    for (const char *key : { "host", "dir", "filepath", "filename" }) {
                        const QString part = stringOrWholeNumber(parts.value(QLatin1String(key)));
                        defaults().setValue(QString::fromLatin1(key), part);
                        url += part;
                    }
                    if (m_model)
                        m_model->mdlAvatar = url;
                    // header_url is what makeHeadImage downloads the next time the row is built.
                    defaults().setValue(QStringLiteral("header_url"), url);
                }
            } else {
                // A reply with no verdict counts as a failure and keeps the screen open.
                failed = true;
                notice().show(QStringLiteral("设置头像失败"), QString());
            }
            // Every path of both callbacks ends in exactly one checkAllRequestFinish, which keeps
            // the count in step with the requests sent.
            checkAllRequestFinish(failed);
        },
        [this](const HttpError &) {
            platform::Log::line(QStringLiteral("设置头像失败"));
            notice().show(QStringLiteral("设置头像失败"), QString());
            checkAllRequestFinish(true);
        });
    if (m_avatarRequest.isActive())
        requestSent();
}

void EditUserInfoViewController::setNickNameRequest()
{
    // The access token comes from the stored userTokenKey, and the nickname is read from the field
    // at the moment of sending.
    const QJsonObject form { { QStringLiteral("accessToken"), defaults().stringForKey(QStringLiteral("userTokenKey")) },
                             { QStringLiteral("nickName"), m_nameTextField ? m_nameTextField->text() : QString() } };
    m_nickNameRequest = MemberRequest::post(
        QStringLiteral("edit"), form, [this](const ReplyEnvelope &reply) {
            bool failed = false;
            if (!reply.hasVerdict()) {
                failed = true;
                notice().show(QStringLiteral("设置昵称失败"), QString());
            } else if (!reply.isSuccess()) {
                failed = true;
                notice().show(reply.msg, QString());
            } else {
                // The model and the stored "name" take the nickName the server returned, not the
                // text that was typed.
                const QString name = stringOrWholeNumber(reply.data.toObject().value(QStringLiteral("nickName")));
                if (m_model)
                    m_model->mdlMemberName = name;
                defaults().setValue(QStringLiteral("name"), name);
            }
            checkAllRequestFinish(failed);
        },
        [this](const HttpError &) {
            platform::Log::line(QStringLiteral("设置昵称失败"));
            notice().show(QStringLiteral("设置昵称失败"), QString());
            checkAllRequestFinish(true);
        });
    if (m_nickNameRequest.isActive())
        requestSent();
}

void EditUserInfoViewController::sendPasswordRequest(const QString &oldPassword, const QString &password)
{
    m_passwordRequest = MemberRequest::postEdit(
        QJsonObject { { QStringLiteral("oldPassword"), oldPassword }, { QStringLiteral("password"), password } }, {},
        [this](const ReplyEnvelope &reply) {
            // Any reply that is not a success keeps the screen open, but a message is shown only
            // when the reply is a server error.
            const bool failed = !reply.isSuccess();
            if (reply.isServerError())
                notice().show(reply.msg, QString());
            checkAllRequestFinish(failed);
        },
        [this](const HttpError &) {
            notice().show(QString(), QStringLiteral("更新失败"));
            checkAllRequestFinish(true);
        });
    if (m_passwordRequest.isActive())
        requestSent();
}

void EditUserInfoViewController::checkAllRequestFinish(bool failed)
{
    // A failure stays recorded for the rest of the batch, so one failed request keeps the screen
    // open even if the others succeed.
    m_anyFailed = m_anyFailed || failed;
    // The count never drops below 0, so an extra answer cannot push it negative.
    m_requestNumber = std::max(0, m_requestNumber - 1);
    // Returns while answers are still due: with three requests sent, the first two answers only
    // count down.
    if (m_requestNumber > 0)
        return;
    ui::HUD *hud = notice().hud();
    // The HUD is hidden only while it still shows this screen's submitting label in indeterminate
    // mode; a HUD that has changed since is left alone.
    if (hud && hud->labelText() == QStringLiteral("正在提交") && hud->mode() == ui::HUD::Mode::Indeterminate)
        hud->hide(true, 0.8);
    if (m_headImage)
        m_headImage->setAlpha(1);
    // Reloading rebuilds every row from the model, which shows the saved nickname and empties the
    // password fields.
    if (m_table)
        m_table->reloadData();
    if (m_anyFailed)
        return;
    // After kCloseDelay (1 s) the screen is popped, but only if it is still the top of its stack;
    // platform::guard on this screen wraps the call.
    platform::Scheduler::instance().after(kCloseDelay, platform::guard(this, [this] {
        const QList<ui::ViewController *> stack = Navigator::stack(this);
        if (!stack.isEmpty() && stack.last() == this)
            Navigator::pop(this);
    }));
}
