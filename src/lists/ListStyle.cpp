#include "lists/ListStyle.h"

#include "platform/Device.h"

namespace lists::style {

double screenWidth()
{
    return platform::Device::current().screenSize().width();
}

} // namespace lists::style
