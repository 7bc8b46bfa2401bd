#pragma once

#include "platform/runtime/WeakSlot.h"

#include <QtCore/QStringList>

// Receives the whole edited list of saved cities, in display order, after every add, delete or
// move on the saved cities manager.
class CitiesManageViewControllerDelegate : public platform::WeakAnchor {
public:
    virtual ~CitiesManageViewControllerDelegate() = default;
    virtual void getNewCityArry(const QStringList &cities) = 0;
};
