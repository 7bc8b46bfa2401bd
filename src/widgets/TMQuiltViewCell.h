#pragma once

#include "platform/views/View.h"

#include <QtCore/QString>

// One cell of a quilt grid. The grid hands cells out again by their reuse identifier.
class TMQuiltViewCell : public ui::View {
    Q_OBJECT
public:
    explicit TMQuiltViewCell(const QString &reuseIdentifier = QString());
    ~TMQuiltViewCell() override;

    QString className() const override { return QStringLiteral("TMQuiltViewCell"); }

    QString reuseIdentifier() const { return m_reuseIdentifier; }

    bool selected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }

    // Called by the grid when a finger goes down on the cell and when it moves, lifts or is
    // cancelled; subclasses show and clear a pressed look here.
    virtual void startSelectCell() {}
    virtual void endSelectCell() {}

private:
    QString m_reuseIdentifier;
    bool m_selected { false };
};
