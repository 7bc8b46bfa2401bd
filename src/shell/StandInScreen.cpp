#include "shell/StandInScreen.h"


#include "core/Theme.h"
#include "platform/controls/Label.h"
#include "platform/text/Font.h"
#include "platform/views/View.h"

void StandInScreen::buildStandInView(QBCommonViewController &screen, const QString &moduleId, const QString &caption)
{
    ui::View *root = screen.view();
    root->setBackgroundColor(theme::pageBackground());
    screen.applyChrome(ModuleChrome::forModule(moduleId));

    // A 20-point-high line, vertically centred, with 20-point side margins. On a 320x480 root its
    // frame is (20, 230, 280, 20).
    auto *label = new ui::Label(QRectF(20, root->height() / 2 - 10, root->width() - 40, 20));
    label->setTag(kCaptionTag);
    label->setBackgroundColor(Qt::transparent);
    label->setText(caption);
    label->setTextColor(Qt::gray);
    label->setFont(ui::Font::systemFont(16));
    label->setTextAlignment(ui::TextAlignment::Center);
    root->addSubview(label);
}

void StandInScreen::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    buildStandInView(*this, idString(), m_caption);
}

void StandInDetailScreen::viewDidLoad()
{
    DetailCommonViewController::viewDidLoad();
    StandInScreen::buildStandInView(*this, moduleId(), m_caption);
}
