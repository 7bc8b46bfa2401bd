/*
 * Lays out an 80-high article row at fixed positions from the screen width. The picture sits on
 * the left with a type badge over its lower-left corner, the title and a brief line sit to its
 * right, and a rule lines the bottom. The two loaders fill the texts from a stored favourite or a
 * list item, and setBadge chooses the badge from the module id.
 */
#include "settings/CellForNews.h"

#include "core/Theme.h"
#include "lists/NewsListModel.h"
#include "widgets/KWHighlightedLabel.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/text/Font.h"

namespace {

const QColor kTypeFill = theme::withAlpha(QColor(0x00, 0x00, 0x00), 0.5); // behind the type label over the picture
const QColor kTypeText { 0xff, 0xff, 0xff };
const QColor kTitleText { 0x00, 0x00, 0x00 };

} // namespace

CellForNews::CellForNews(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    // Uses the screen width rather than the cell's, so every position assumes a full-width table.
    const double W = platform::Device::current().screenSize().width();
    ui::View *content = contentView();
    m_headPic = new ui::ImageView(QRectF(15, 10, 80, 60));
    m_headPic->setBackgroundColor(Qt::transparent);
    content->addSubview(m_headPic);
    // Placed at y 47 and 13 high, the badge ends at 60, the picture's bottom edge.
    m_typeBg = new KWHighlightedLabel(QRectF(0, 47, 23, 13));
    m_typeBg->setPersistentBackgroundColor(kTypeFill);
    m_headPic->addSubview(m_typeBg);
    m_typeLab = new ui::Label(QRectF(0, 0, 23, 13));
    m_typeLab->setTextColor(kTypeText);
    m_typeLab->setTextAlignment(ui::TextAlignment::Center);
    m_typeLab->setFont(ui::Font::systemFont(9));
    m_typeLab->setBackgroundColor(Qt::transparent);
    m_typeBg->addSubview(m_typeLab);
    // x 105 is the picture's right edge at 95 plus a gap of 10; width W - 120 leaves a 15 margin
    // on the right.
    m_titleLab = new ui::Label(QRectF(105, 10, W - 120, 50));
    m_titleLab->setBackgroundColor(Qt::transparent);
    m_titleLab->setTextColor(kTitleText);
    m_titleLab->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    m_titleLab->setNumberOfLines(0);
    m_titleLab->setLineSpacing(6);
    m_titleLab->setFont(ui::Font::systemFont(15));
    content->addSubview(m_titleLab);
    m_briefLab = new ui::Label(QRectF(105, 55, W - 120, 20));
    m_briefLab->setBackgroundColor(Qt::transparent);
    m_briefLab->setFont(ui::Font::systemFont(12));
    m_briefLab->setTextColor(theme::secondaryText());
    content->addSubview(m_briefLab);
    // Placed at y 79.5 and 0.5 high, the rule ends exactly at the row height of 80.
    auto *line = new ui::View(QRectF(10, 79.5, W - 20, 0.5));
    line->setBackgroundColor(theme::rule());
    content->addSubview(line);
}

CellForNews::~CellForNews() = default;

void CellForNews::setBadge(const QString &text)
{
    // Empty text hides both the badge fill and its label.
    const bool shown = !text.isEmpty();
    m_typeBg->setHidden(!shown);
    m_typeLab->setHidden(!shown);
    m_typeLab->setText(text);
}

void CellForNews::loadNewsData(const CollectModel &record)
{
    m_titleLab->setText(record.model_Title);
    // For a favourite, the brief line shows the time it was saved.
    m_briefLab->setText(QStringLiteral("收藏时间: %1").arg(record.model_CollectTime));
    // Only these two module ids get a badge here; list items also get one for "special".
    if (record.model_ModuleId == QLatin1String("tuji"))
        setBadge(QStringLiteral("图集"));
    else if (record.model_ModuleId == QLatin1String("livmedia"))
        setBadge(QStringLiteral("视频"));
    else
        setBadge(QString());
}

void CellForNews::loadNewsData(const NewsListModel &item)
{
    m_titleLab->setText(item.titleStr);
    m_briefLab->setText(item.briefStr);
    if (item.moduleIdStr == QLatin1String("tuji"))
        setBadge(QStringLiteral("图集"));
    else if (item.moduleIdStr == QLatin1String("livmedia"))
        setBadge(QStringLiteral("视频"));
    else if (item.moduleIdStr == QLatin1String("special"))
        setBadge(QStringLiteral("专题"));
    else
        setBadge(QString());
}
