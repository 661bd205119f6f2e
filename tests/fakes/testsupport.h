#pragma once
// Small helpers shared by the tests that talk to FakeWeb.
#include "kelvodata.h"
#include "fakeweb.h"

#include <QFile>

// A directory without places, for tests that search no cities.
inline const CityDirectory &noDirectory()
{
    static const CityDirectory none;
    return none;
}

inline KelvoData::DirectorySource directoryOf(const CityDirectory &directory)
{
    return [&directory]() -> const CityDirectory & { return directory; };
}

// A data service whose every host is the fake, on the given clock.
inline KelvoData::Dependencies fakeDependencies(const FakeWeb &web, const Clock &clock)
{
    const Endpoints endpoints = Endpoints::allAt(web.base());
    return {.endpoints = endpoints,
            .clock = &clock,
            .directory = directoryOf(noDirectory()),
            .mapService = std::make_shared<OverpassMapService>(endpoints)};
}

#ifdef KELVO_TEST_DATA
// A fixture file from tests/data; a missing one stops the test program.
inline QByteArray testData(const QString &name)
{
    QFile file(QStringLiteral(KELVO_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test data %s", qPrintable(name));
    return file.readAll();
}
#endif
