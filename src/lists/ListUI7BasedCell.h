/*
 * Declares the style 7 cell family. The base class only fixes the look, through its protected
 * constructor. Variants 1, 3, 5 and 6 own the layouts and picture views, while 2, 4 and 7 inherit
 * 1, 3 and 6 unchanged apart from their class names. Variant 5 also implements
 * ListUIThreePictureCell, so its three pictures can be filled and cleared by index.
 */
#pragma once

#include "lists/ListCellFrame.h"

// List style 7: marks a cell as style 7 for the cell factory. Its members lay out title only
// (1), one small picture (3), three pictures (5) or one big picture (6).
class ListUI7BasedCell : public ListCellFrame {
    Q_OBJECT
public:
    QString className() const override { return QStringLiteral("ListUI7BasedCell"); }

protected:
    // Protected, so only a variant can choose the vertical format.
    ListUI7BasedCell(const QString &verticalFormat, const QString &reuseIdentifier);
};

class ListUI7BasedCell1 : public ListUI7BasedCell {
    Q_OBJECT
public:
    explicit ListUI7BasedCell1(const QString &reuseIdentifier = QString());
    QString className() const override { return QStringLiteral("ListUI7BasedCell1"); }
    // No picture: the placeholder call is ignored.
    void fillImage(const ui::Image &, bool) override {}

protected:
    void installInnerLayout(bool withTitle) override;
};

class ListUI7BasedCell3 : public ListUI7BasedCell {
    Q_OBJECT
public:
    explicit ListUI7BasedCell3(const QString &reuseIdentifier = QString());
    QString className() const override { return QStringLiteral("ListUI7BasedCell3"); }
    ui::ImageView *imgvIndexPic() const override { return m_picture; }

protected:
    void installInnerLayout(bool withTitle) override;
    // 88 is the 80-point picture width plus 8.
    double titleReserve() const override { return 88; }

private:
    ui::ImageView *m_picture;
};

class ListUI7BasedCell5 : public ListUI7BasedCell, public ListUIThreePictureCell {
    Q_OBJECT
public:
    explicit ListUI7BasedCell5(const QString &reuseIdentifier = QString());
    QString className() const override { return QStringLiteral("ListUI7BasedCell5"); }
    // No single picture: the placeholder call is ignored.
    void fillImage(const ui::Image &, bool) override {}
    void fillImage(const ui::Image &image, bool animated, qint64 index) override;
    void clearPictures() override;
    // Clears the three pictures first, so a reused cell never shows another row's pictures.
    void loadListUIData(const NewsListModel *item) override;
    ui::ImageView *imgvLeading() const { return m_pictures[0]; }
    ui::ImageView *imgvCenter() const { return m_pictures[1]; }
    ui::ImageView *imgvTrailing() const { return m_pictures[2]; }

protected:
    void installInnerLayout(bool withTitle) override;
    // The three-picture variant offers no first badge view.
    ui::View *firstBadgeView() const override { return nullptr; }

private:
    // Held in leading, center, trailing order; the position matches the index given to fillImage.
    ui::ImageView *m_pictures[3];
};

class ListUI7BasedCell6 : public ListUI7BasedCell {
    Q_OBJECT
public:
    explicit ListUI7BasedCell6(const QString &reuseIdentifier = QString());
    QString className() const override { return QStringLiteral("ListUI7BasedCell6"); }
    ui::ImageView *imgvIndexPic() const override { return m_picture; }

protected:
    void installInnerLayout(bool withTitle) override;

private:
    ui::ImageView *m_picture;
};

// Lays out exactly like variant 1, under its own class name.
class ListUI7BasedCell2 : public ListUI7BasedCell1 {
    Q_OBJECT
public:
    using ListUI7BasedCell1::ListUI7BasedCell1;
    QString className() const override { return QStringLiteral("ListUI7BasedCell2"); }
};

// Lays out exactly like variant 3, under its own class name.
class ListUI7BasedCell4 : public ListUI7BasedCell3 {
    Q_OBJECT
public:
    using ListUI7BasedCell3::ListUI7BasedCell3;
    QString className() const override { return QStringLiteral("ListUI7BasedCell4"); }
};

// Lays out exactly like variant 6, under its own class name.
class ListUI7BasedCell7 : public ListUI7BasedCell6 {
    Q_OBJECT
public:
    using ListUI7BasedCell6::ListUI7BasedCell6;
    QString className() const override { return QStringLiteral("ListUI7BasedCell7"); }
};
