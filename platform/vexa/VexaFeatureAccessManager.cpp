/*
 * Makes a new registry or connection manager on each call, so two calls never return a shared
 * object.
 */
#include "VexaFeatureAccessManager.h"

#include "VexaIConnectionManager.h"
#include "VexaIProviderRegistry.h"

VexaIProviderRegistry* VexaFeatureAccessManager::GetProviderRegistry()
{
    return new VexaIProviderRegistry();
}

VexaIConnectionManager* VexaFeatureAccessManager::GetConnectionManager()
{
    return new VexaIConnectionManager();
}
