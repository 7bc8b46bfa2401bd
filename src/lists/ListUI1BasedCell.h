#pragma once

#include "lists/ListCellFrame.h"

// List style 1: a picture on one side (or under the title), the title and the extension rows,
// arranged by the style's "style" number.
class ListUI1BasedCell : public ListCellFrame {
    Q_OBJECT
public:
    explicit ListUI1BasedCell(const QString &reuseIdentifier = QString());
    QString className() const override { return QStringLiteral("ListUI1BasedCell"); }
    ui::ImageView *imgvIndexPic() const override { return m_picture; }

protected:
    void installInnerLayout(bool withTitle) override;
    double titleReserve() const override;
    double extensionReserve() const override;

private:
    double pictureReserve() const;

    ui::ImageView *m_picture;
    int m_arrangement { 0 };
};

// The list screen's item cell (reuse identifier "CellIdentifier").
class ListUI1Cell : public ListUI1BasedCell {
    Q_OBJECT
public:
    explicit ListUI1Cell(const QString &reuseIdentifier = QStringLiteral("CellIdentifier"))
        : ListUI1BasedCell(reuseIdentifier)
    {
    }
    QString className() const override { return QStringLiteral("ListUI1Cell"); }
};

// The cell of a "ListUI1" component.
class ListUI1Cell_component : public ListUI1BasedCell {
    Q_OBJECT
public:
    explicit ListUI1Cell_component(const QString &reuseIdentifier = QStringLiteral("ListUI1Cell_component"))
        : ListUI1BasedCell(reuseIdentifier)
    {
    }
    QString className() const override { return QStringLiteral("ListUI1Cell_component"); }
};
