#include "services/appservices.h"
#include "services/serviceset.h"
#include "catalog/kelvocatalog.h"
#include "cities/citydirectory.h"
#include "platform/keyvaluestore.h"

#include <QStandardPaths>
#include <optional>

namespace {

std::optional<AppServices> &installed()
{
    static std::optional<AppServices> services;
    return services;
}

} // namespace

AppServices AppServices::current()
{
    std::optional<AppServices> &services = installed();
    if (!services) {
        // Never destroyed: view models may use them up to the end of the process,
        // after the application object has gone.
        static auto *settings = new SettingsStore;
        static auto *defaults = new ServiceSet(*settings, Endpoints::defaults(), Clock::system(),
                                               KelvoCatalog::shared(), &CityDirectory::shared,
                                               QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
        services.emplace(defaults->services());
    }
    return *services;
}

void AppServices::install(const AppServices &services)
{
    installed().emplace(services);
}
