/*
 * Reads the current device's model identifier from the platform device layer.
 */
#include "core/DeviceExtend.h"

#include "platform/device/Device.h"

QString DeviceExtend::platform()
{
    return platform::Device::current().modelIdentifier();
}
