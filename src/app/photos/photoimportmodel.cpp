#include "photos/photoimportmodel.h"
#include "photos/photolibrary.h"
#include "services/appservices.h"

PhotoImportModel::PhotoImportModel(QObject *parent) : PhotoImportModel(AppServices::current().photos, parent) {}

PhotoImportModel::PhotoImportModel(PhotoLibrary &library, QObject *parent) : QObject(parent), m_library(library)
{
    m_skipped.reset(m_library.skipped());
    connect(&m_library, &PhotoLibrary::importFinished, this, [this] { m_skipped.reset(m_library.skipped()); });
    connect(&m_library, &PhotoLibrary::progressChanged, this, &PhotoImportModel::progressChanged);
    connect(&m_library.visits(), &PhotoVisits::matchRadiusChanged, this, &PhotoImportModel::matchRadiusChanged);
}

bool PhotoImportModel::importing() const
{
    return m_library.importing();
}

QString PhotoImportModel::progressLine() const
{
    return m_library.progressLine();
}

QString PhotoImportModel::resultLine() const
{
    return m_library.resultLine();
}

int PhotoImportModel::matchRadius() const
{
    return m_library.visits().matchRadius();
}

void PhotoImportModel::setMatchRadius(int meters)
{
    m_library.setMatchRadius(meters);
}

QVariantList PhotoImportModel::radiusChoices() const
{
    QVariantList choices;
    for (const int meters : PhotoVisits::radiusChoices())
        choices.append(meters);
    return choices;
}

void PhotoImportModel::importUrls(const QList<QUrl> &urls)
{
    QStringList chosen;
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            chosen.append(url.toLocalFile());
    if (!chosen.isEmpty())
        m_library.import(chosen);
}

void PhotoImportModel::cancel()
{
    m_library.cancel();
}
