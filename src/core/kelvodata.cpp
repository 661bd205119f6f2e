#include "kelvodata.h"

KelvoData::KelvoData(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_deps(std::move(dependencies))
{
}

KelvoData::~KelvoData() = default;

namespace {
KelvoData *sharedReplacement = nullptr;
}

void KelvoData::setShared(KelvoData *replacement)
{
    sharedReplacement = replacement;
}

KelvoData &KelvoData::shared()
{
    if (sharedReplacement)
        return *sharedReplacement;
    static KelvoData *data = new KelvoData(Dependencies{});
    return *data;
}
