#pragma once

#include "platform/tables/TableViewCell.h"

namespace weather {

// The look every row of a city's weather page shares: clear ground, no accessory, no selection.
inline void setUpCell(ui::TableViewCell *cell)
{
    cell->setBackgroundColor(Qt::transparent);
    cell->contentView()->setBackgroundColor(Qt::transparent);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

} // namespace weather
