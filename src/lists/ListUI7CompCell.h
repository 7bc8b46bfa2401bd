/*
 * Declares the concrete style 7 cells, one per style number. Each defaults its reuse identifier to
 * its own class name, so cells of different styles do not share a reuse identifier unless a caller
 * passes one. Cells 2, 4 and 7 derive from 1, 3 and 6, repeating the pairing of the base variants.
 */
#pragma once

#include "lists/ListUI7BasedCell.h"

// The style 7 cells the cell factory creates by name ("ListUI7CompCell" + style number).
class ListUI7CompCell1 : public ListUI7BasedCell1 {
    Q_OBJECT
public:
    explicit ListUI7CompCell1(const QString &reuseIdentifier = QStringLiteral("ListUI7CompCell1")) : ListUI7BasedCell1(reuseIdentifier) {}
    QString className() const override { return QStringLiteral("ListUI7CompCell1"); }
};

// Derives from ListUI7CompCell1, so it shares variant 1's title-only layout.
class ListUI7CompCell2 : public ListUI7CompCell1 {
    Q_OBJECT
public:
    explicit ListUI7CompCell2(const QString &reuseIdentifier = QStringLiteral("ListUI7CompCell2")) : ListUI7CompCell1(reuseIdentifier) {}
    QString className() const override { return QStringLiteral("ListUI7CompCell2"); }
};

class ListUI7CompCell3 : public ListUI7BasedCell3 {
    Q_OBJECT
public:
    explicit ListUI7CompCell3(const QString &reuseIdentifier = QStringLiteral("ListUI7CompCell3")) : ListUI7BasedCell3(reuseIdentifier) {}
    QString className() const override { return QStringLiteral("ListUI7CompCell3"); }
};

// Derives from ListUI7CompCell3, so it shares the 80x60 side-picture layout.
class ListUI7CompCell4 : public ListUI7CompCell3 {
    Q_OBJECT
public:
    explicit ListUI7CompCell4(const QString &reuseIdentifier = QStringLiteral("ListUI7CompCell4")) : ListUI7CompCell3(reuseIdentifier) {}
    QString className() const override { return QStringLiteral("ListUI7CompCell4"); }
};

// The only cell in this family that is also a ListUIThreePictureCell.
class ListUI7CompCell5 : public ListUI7BasedCell5 {
    Q_OBJECT
public:
    explicit ListUI7CompCell5(const QString &reuseIdentifier = QStringLiteral("ListUI7CompCell5")) : ListUI7BasedCell5(reuseIdentifier) {}
    QString className() const override { return QStringLiteral("ListUI7CompCell5"); }
};

class ListUI7CompCell6 : public ListUI7BasedCell6 {
    Q_OBJECT
public:
    explicit ListUI7CompCell6(const QString &reuseIdentifier = QStringLiteral("ListUI7CompCell6")) : ListUI7BasedCell6(reuseIdentifier) {}
    QString className() const override { return QStringLiteral("ListUI7CompCell6"); }
};

// Derives from ListUI7CompCell6, so it shares the half-height full-width picture layout.
class ListUI7CompCell7 : public ListUI7CompCell6 {
    Q_OBJECT
public:
    explicit ListUI7CompCell7(const QString &reuseIdentifier = QStringLiteral("ListUI7CompCell7")) : ListUI7CompCell6(reuseIdentifier) {}
    QString className() const override { return QStringLiteral("ListUI7CompCell7"); }
};

