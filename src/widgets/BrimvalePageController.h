#pragma once

#include "shell/GuidePageIndicator.h"

#include "platform/views/View.h"

#include <QtGui/QColor>

namespace ui {
class Label;
}

// Where the user is among a few paged screens: a row of dots (each a glyph from the
// configuration, the current one in its own colour; type 1) or "current/count" text (type 0).
// Nothing is drawn until reloadPageController(); afterwards only the current page changes.
class BrimvalePageController : public ui::View, public GuidePageIndicator {
    Q_OBJECT
public:
    static constexpr int kDotTag = 6000;
    static constexpr int kNumberTag = 6001;
    static constexpr int kCountTag = 6002;

    explicit BrimvalePageController(const QRectF &frame = QRectF());

    QString className() const override { return QStringLiteral("BrimvalePageController"); }

    int currentPage() const override { return m_currentPage; }
    void setCurrentPage(int page) override;
    int pages() const { return m_pages; }
    void setPages(int pages) override { m_pages = pages; }
    int type() const { return m_type; }
    void setType(int type) override { m_type = type; }
    double paddingScale() const { return m_paddingScale; }
    void setPaddingScale(double scale) override { m_paddingScale = scale; }
    float pageDominaStringSize() const { return m_pageDominaStringSize; }
    void setPageDominaStringSize(float size) override;
    QColor curColor() const { return m_curColor; }
    void setCurColor(const QColor &color) override;
    QColor norColor() const { return m_norColor; }
    void setNorColor(const QColor &color) override;
    QString pageDominaString() const { return m_pageDominaString; }
    void setPageDominaString(const QString &text) override;

    void reloadPageController() override;
    ui::View *indicatorView() override { return this; }

private:
    ui::Label *labelWithTag(int tag);
    QList<ui::Label *> labels() const;

    int m_currentPage { 0 };
    int m_pages { 0 };
    int m_type { 0 };
    float m_pageDominaStringSize { 0 };
    QColor m_curColor;
    QColor m_norColor;
    QString m_pageDominaString;
    double m_paddingScale { 0 };
};
