/*
 * Stores the dependencies; debug builds stop when a required one is empty.
 */
#include "kelvodata.h"

KelvoData::KelvoData(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_deps(std::move(dependencies))
{
    Q_ASSERT(m_deps.directory && m_deps.mapService);
}

KelvoData::~KelvoData() = default;
