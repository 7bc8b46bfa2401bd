#pragma once

#include "lists/ListCellFrame.h"

// List style 2: a picture across the panel with the title above it ("style" 1), over its lower
// edge on a title bar ("style" 2) or under it (any other), and the extension rows below.
class ListUI2BasedCell : public ListCellFrame {
    Q_OBJECT
public:
    explicit ListUI2BasedCell(const QString &reuseIdentifier = QString());
    QString className() const override { return QStringLiteral("ListUI2BasedCell"); }
    ui::ImageView *imgvIndexPic() const override { return m_picture; }
    ui::ImageView *imgvTitleBg() const { return m_titleBar; }

protected:
    void installInnerLayout(bool withTitle) override;

private:
    ui::ImageView *m_picture;
    ui::ImageView *m_titleBar;
};

// The cell of a "ListUI2" component.
class ListUI2Cell_component : public ListUI2BasedCell {
    Q_OBJECT
public:
    explicit ListUI2Cell_component(const QString &reuseIdentifier = QStringLiteral("ListUI2Cell_component"))
        : ListUI2BasedCell(reuseIdentifier)
    {
    }
    QString className() const override { return QStringLiteral("ListUI2Cell_component"); }
};
