#include "core/DeviceExtend.h"

#include "platform/Device.h"

QString DeviceExtend::platform()
{
    return platform::Device::current().modelIdentifier();
}
