#pragma once

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <functional>

namespace ui {
class View;
}

// The page indicator the guide pages show. The lists library owns the indicator view and
// installs its factory at start-up (the shell does not link the lists library); without a
// factory the guide shows no indicator.
class GuidePageIndicator {
public:
    using Factory = std::function<GuidePageIndicator *(const QRectF &frame)>;

    virtual ~GuidePageIndicator() = default;

    static void setFactory(Factory factory);
    // A new indicator (a view with no superview yet), or nullptr when none is installed.
    static GuidePageIndicator *create(const QRectF &frame);

    virtual ui::View *indicatorView() = 0;
    virtual int currentPage() const = 0;
    virtual void setCurrentPage(int page) = 0;
    virtual void setPages(int pages) = 0;
    virtual void setType(int type) = 0;
    virtual void setPaddingScale(double scale) = 0;
    virtual void setPageDominaStringSize(float size) = 0;
    virtual void setCurColor(const QColor &color) = 0;
    virtual void setNorColor(const QColor &color) = 0;
    virtual void setPageDominaString(const QString &text) = 0;
    virtual void reloadPageController() = 0;
};
