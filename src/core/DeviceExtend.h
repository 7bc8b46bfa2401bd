#pragma once

#include <QtCore/QString>

// The device's hardware model identifier, as sent with the device registration and given to
// web pages.
class DeviceExtend {
public:
    static QString platform();
};
