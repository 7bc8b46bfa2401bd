#pragma once

#include "platform/runtime/WeakSlot.h"

#include <QtCore/QString>

// Receives the city chosen on the city picker in adding mode.
class SearchCityViewControllerDelegate : public platform::WeakAnchor {
public:
    virtual ~SearchCityViewControllerDelegate() = default;
    virtual void passCityName(const QString &name) = 0;
};
