#pragma once

#include "platform/tables/TableViewCell.h"

// A cell whose background views keep to the left edge while it is editing.
class DeleteEditCell : public ui::TableViewCell {
    Q_OBJECT
public:
    using ui::TableViewCell::TableViewCell;

    void applyEditingModeBackgroundViewPositionCorrections();
};
