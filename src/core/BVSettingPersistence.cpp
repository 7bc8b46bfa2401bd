/*
 * Opens the settings store on the documents folder's userInformation.plist in its static
 * instance's constructor, on first use; resetForTesting zeroes the four in-memory properties and
 * reopens that file, so reads see its current contents.
 */
#include "core/BVSettingPersistence.h"

#include "platform/storage/Paths.h"

namespace {


} // namespace

BVSettingPersistence::BVSettingPersistence()
{
    openFile(platform::Paths::documents() + QStringLiteral("/userInformation.plist"));
}

BVSettingPersistence &BVSettingPersistence::sharedInstance()
{
    static BVSettingPersistence s_instance;
    return s_instance;
}

void BVSettingPersistence::resetForTesting()
{
    BVSettingPersistence &instance = sharedInstance();
    instance.m_longitude = 0;
    instance.m_latgitude = 0;
    instance.m_weatherCitys.clear();
    instance.m_subscribeModules.clear();
    instance.openFile(platform::Paths::documents() + QStringLiteral("/userInformation.plist"));
}
