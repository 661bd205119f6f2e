#pragma once
// The app's services for view tests: every host at one loopback fake, the
// settings in a file of a temporary folder, map tiles and pictures cached in that folder, the
// packaged catalog and directory.
// Needs kelvo-app.
#include "services/serviceset.h"
#include "testsupport.h"
#include "catalog/kelvocatalog.h"
#include "cities/citydirectory.h"
#include "platform/keyvaluestore.h"

#include <QTemporaryDir>
#include <memory>
#include <vector>

class LoopbackServices {
public:
    // `settingsFile` empty: a file in a temporary folder of its own.
    explicit LoopbackServices(const QString &settingsFile = {})
        : m_file(settingsFile.isEmpty() ? m_dir.filePath(u"settings.json"_qs) : settingsFile)
    {
        relaunch();
    }

    FakeWeb web;

    // Builds the services anew over the same settings file, as the next launch
    // does, and installs them; views made before keep the earlier ones.
    void relaunch()
    {
        m_launches.push_back(std::make_unique<Launch>(m_file, m_dir.filePath(u"cache"_qs), web));
        AppServices::install(m_launches.back()->services.services());
    }

private:
    struct Launch {
        Launch(const QString &file, const QString &cache, const FakeWeb &web)
            : settings(file),
              services(settings, Endpoints::allAt(web.base()), Clock::system(),
                       KelvoCatalog::shared(), &CityDirectory::shared, cache)
        {
        }
        SettingsStore settings;
        ServiceSet services;
    };

    QTemporaryDir m_dir;
    QString m_file;
    std::vector<std::unique_ptr<Launch>> m_launches;
};
