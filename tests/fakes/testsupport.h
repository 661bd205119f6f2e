#pragma once
// Small helpers shared by the tests that talk to FakeWeb.
#include "kelvodata.h"
#include "fakeweb.h"

#include <QFile>

// A data service whose every host is the fake, on the given clock.
inline KelvoData::Dependencies fakeDependencies(const FakeWeb &web, const Clock &clock)
{
    KelvoData::Dependencies d;
    d.endpoints = Endpoints::allAt(web.base());
    d.clock = &clock;
    return d;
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

// A data service whose hosts are all one loopback fake, for view tests.
struct LoopbackData {
    FakeWeb web;
    KelvoData data{fakeDependencies(web, Clock::system())};
};
