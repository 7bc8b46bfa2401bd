/*
 * Edits one profile value: a text view prefilled with m_defaultValue under the top bar, and the
 * right bar button ("修改") sends its text under m_key through MemberRequest. A successful answer
 * goes through the account kit's edit handling, which pops the screen, and the accepted record is
 * stored; a failure shows "更新失败" and hides the loading state.
 */
#include "account/BVUserInfoEditViewController.h"

#include "account/AccountScreenKit.h"
#include "account/MemberRequest.h"
#include "shell/Navigator.h"

#include "core/Theme.h"
#include "platform/controls/Button.h"
#include "platform/device/Device.h"
#include "platform/navigation/NavigationController.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/text/Font.h"

void BVUserInfoEditViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    view()->setBackgroundColor(theme::groupedBackground());
    configureTopBar();
    topBar().paint(ModuleChrome::forModule(QString()));
    const double width = platform::Device::current().screenSize().width();
    const double top = topBar().view() ? topBar().view()->frame().bottom() : 64;
    // The text view spans the width with 10-point margins, 60 points tall, 10 points under the top
    // bar (64 without a bar view).
    m_editText = new ui::TextView(QRectF(10, top + 10, width - 20, 60));
    m_editText->setFont(ui::Font::systemFont(14));
    m_editText->setText(m_defaultValue);
    view()->addSubview(m_editText);
}

void BVUserInfoEditViewController::viewWillAppear(bool animated)
{
    QBCommonViewController::viewWillAppear(animated);
    // Clearing both images leaves the right button as a text button titled "修改".
    topBar().resetButton(TopBar::Side::Right, ui::Image(), ui::Image());
    if (ui::Button *right = topBar().rightButton()) {
        right->setHidden(false);
        right->setTitle(QStringLiteral("修改"));
        right->setTitleColor(Qt::white);
        right->setFont(ui::Font::systemFont(12));
    }
    if (ui::Button *back = topBar().leftButton())
        back->setHidden(false);
}

void BVUserInfoEditViewController::didTopRightButtonTouched(ui::Button *)
{
    const QString text = m_editText ? m_editText->text() : QString();
    // Empty text is refused with a prompt and nothing is sent; text of only spaces still goes out.
    if (text.isEmpty()) {
        notice().show(QStringLiteral("请输入内容"), QString());
        return;
    }
    updateUserInfo(QJsonObject { { m_key, text } });
}

void BVUserInfoEditViewController::updateUserInfo(const QJsonObject &fields, const QVariantMap &fileParams)
{
    // Loading shows only when postEditForSession reports the request was sent. The screen's
    // handler is guarded, but storeEditedRecord runs outside the guard.
    const bool sent = MemberRequest::postEditForSession(
        fields, fileParams,
        [screen = platform::guard(this, accountkit::editAnswered(this, [this] { Navigator::pop(this); }))](const ReplyEnvelope &reply) {
            screen(reply);
            // What the server accepted is kept, whether or not the screen is still there.
            MemberRequest::storeEditedRecord(reply);
        },
        platform::guard(this, [this](const HttpError &) {
            notice().show(QStringLiteral("更新失败"), QString());
            loadState().hideLoading();
        }));
    if (sent)
        loadState().showLoading(view());
}
