/*
 * While the cell is editing, moves its background and selected-background views to x = 0, keeping
 * their size and y; absent views are skipped.
 */
#include "settings/DeleteEditCell.h"

void DeleteEditCell::applyEditingModeBackgroundViewPositionCorrections()
{
    if (!isEditing())
        return;
    for (ui::View *background : { backgroundView(), selectedBackgroundView() }) {
        if (!background)
            continue;
        QRectF frame = background->frame();
        frame.moveLeft(0);
        background->setFrame(frame);
    }
}
