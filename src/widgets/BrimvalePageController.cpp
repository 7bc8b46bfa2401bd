/*
 * Draws a page indicator out of labels told apart by tag. Type 0 uses a number label and a count
 * label; type 1 uses one dot label per page, tagged kDotTag plus its index. The setters store
 * their value and restyle labels already on screen. reloadPageController throws all subviews away
 * and rebuilds them from the stored values, so pages, type and sizes set before it take effect
 * only then.
 */
#include "widgets/BrimvalePageController.h"

#include "platform/controls/Label.h"
#include "platform/text/Font.h"

BrimvalePageController::BrimvalePageController(const QRectF &frame)
    : ui::View(frame)
{
}

// Returns the first subview with that tag, or nullptr if none has it or if that view is not a
// Label.
ui::Label *BrimvalePageController::labelWithTag(int tag)
{
    for (ui::View *subview : subviews()) {
        if (subview->tag() == tag)
            return dynamic_cast<ui::Label *>(subview);
    }
    return nullptr;
}

QList<ui::Label *> BrimvalePageController::labels() const
{
    QList<ui::Label *> found;
    for (ui::View *subview : subviews()) {
        if (auto *label = dynamic_cast<ui::Label *>(subview))
            found << label;
    }
    return found;
}

void BrimvalePageController::setCurrentPage(int page)
{
    // Out-of-range pages are ignored, so with 0 pages no call changes anything.
    if (page < 0 || page >= m_pages)
        return;
    // In dot mode the old current dot goes back to the normal colour before the new one takes the
    // current colour.
    if (m_type == 1) {
        if (ui::Label *old = labelWithTag(kDotTag + m_currentPage))
            old->setTextColor(m_norColor);
        m_currentPage = page;
        if (ui::Label *current = labelWithTag(kDotTag + m_currentPage))
            current->setTextColor(m_curColor);
        return;
    }
    m_currentPage = page;
    if (ui::Label *number = labelWithTag(kNumberTag))
        number->setText(QString::number(page + 1));
}

void BrimvalePageController::setCurColor(const QColor &color)
{
    m_curColor = color;
    if (ui::Label *current = labelWithTag(kDotTag + m_currentPage))
        current->setTextColor(color);
}

void BrimvalePageController::setNorColor(const QColor &color)
{
    m_norColor = color;
    if (m_type == 1) {
        for (ui::Label *label : labels()) {
            // The current dot keeps its current colour; every other dot label takes the new normal
            // colour.
            if (label->tag() != kDotTag + m_currentPage)
                label->setTextColor(color);
        }
        return;
    }
    // In text mode both the number and the count use the normal colour.
    for (int tag : { kNumberTag, kCountTag }) {
        if (ui::Label *label = labelWithTag(tag))
            label->setTextColor(color);
    }
}

void BrimvalePageController::setPageDominaStringSize(float size)
{
    m_pageDominaStringSize = size;
    if (m_type == 1) {
        for (ui::Label *label : labels()) {
            // The current dot keeps its old font; only the other dots are resized.
            if (label->tag() != kDotTag + m_currentPage)
                label->setFont(ui::Font::systemFont(size));
        }
        return;
    }
    if (ui::Label *number = labelWithTag(kNumberTag))
        number->setFont(ui::Font::systemFont(size));
    if (ui::Label *count = labelWithTag(kCountTag))
        count->setFont(ui::Font::systemFont(size - 2));
}

void BrimvalePageController::setPageDominaString(const QString &text)
{
    m_pageDominaString = text;
    for (ui::Label *label : labels())
        label->setText(text);
}

void BrimvalePageController::reloadPageController()
{
    // Each old label is detached at once and deleted later, so the rebuild starts from an empty
    // view.
    for (ui::View *subview : subviews()) {
        subview->removeFromSuperview();
        subview->deleteLater();
    }
    const qreal W = width();
    const qreal H = height();
    const float s = m_pageDominaStringSize;
    if (m_type == 0) {
        // The number is right-aligned and ends at the centre; with s = 14 it is 42 wide and spans
        // W/2 - 42 to W/2, and the count starts at the centre, one point lower.
        const float numberWidth = 3.0f * s;
        auto *number = new ui::Label(QRectF(W / 2 - numberWidth, 0, numberWidth, H));
        number->setTag(kNumberTag);
        number->setBackgroundColor(Qt::transparent);
        number->setTextAlignment(ui::TextAlignment::Right);
        number->setFont(ui::Font::systemFont(s));
        number->setTextColor(m_norColor);
        number->setText(QString::number(m_currentPage + 1));
        addSubview(number);

        auto *count = new ui::Label(QRectF(W / 2, 1, 3.0f * (s - 2.0f), H));
        count->setTag(kCountTag);
        count->setBackgroundColor(Qt::transparent);
        count->setTextAlignment(ui::TextAlignment::Left);
        count->setFont(ui::Font::systemFont(s - 2));
        count->setTextColor(m_norColor);
        count->setText(QStringLiteral("/%1").arg(m_pages));
        addSubview(count);
        return;
    }
    // Any type other than 0 or 1, or fewer than one page, leaves the view empty.
    if (m_type != 1 || m_pages < 1)
        return;
    const qreal pitch = s * m_paddingScale;
    // The dots are centred as a row. With s = 10, paddingScale 1.5, 4 pages and W = 100, pitch is
    // 15 and x0 is 20, so the dots start at 20, 35, 50 and 65.
    const qreal x0 = (W - pitch * m_pages) / 2;
    for (int i = 0; i < m_pages; ++i) {
        auto *dot = new ui::Label(QRectF(x0 + pitch * i, 0, pitch, H));
        dot->setTag(kDotTag + i);
        dot->setBackgroundColor(Qt::transparent);
        dot->setTextAlignment(ui::TextAlignment::Center);
        dot->setFont(ui::Font::systemFont(s));
        dot->setTextColor(i == m_currentPage ? m_curColor : m_norColor);
        dot->setText(m_pageDominaString);
        addSubview(dot);
    }
}
