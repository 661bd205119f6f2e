#include "pilgrimage/planoutputs.h"
#include "pilgrimage/pilgrimageitinerarymodel.h"
#include "export/planexport.h"
#include "platform/urlopener.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStandardPaths>

PlanOutputs::PlanOutputs(QObject *parent) : QObject(parent) {}

void PlanOutputs::setPlan(PilgrimageItineraryModel *plan)
{
    if (plan == m_plan)
        return;
    if (m_plan)
        disconnect(m_plan, nullptr, this, nullptr);
    m_plan = plan;
    if (m_plan)
        connect(m_plan, &PilgrimageItineraryModel::workTitleChanged, this, &PlanOutputs::planChanged);
    emit planChanged();
}

QString PlanOutputs::gpxFileName() const
{
    QString name = m_plan ? m_plan->workTitle() : QString();
    // A suggestion for the save dialog: no folder in it.
    name.replace(u'/', u'_').replace(u'\\', u'_');
    name.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return (name.trimmed().isEmpty() ? QString() : name.trimmed() + u' ') + u"步行路线.gpx"_qs;
}

QUrl PlanOutputs::gpxFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QUrl::fromLocalFile(!documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath());
}

QUrl PlanOutputs::gpxFile() const
{
    return QUrl::fromLocalFile(QDir(gpxFolder().toLocalFile()).filePath(gpxFileName()));
}

QString PlanOutputs::exportedText() const
{
    return m_exported.isEmpty() ? QString() : u"已导出到 "_qs + m_exported.fileName();
}

void PlanOutputs::exportGpx(const QUrl &file)
{
    m_exported.clear();
    m_failure.clear();
    if (!m_plan) {
        m_failure = u"没有可导出的路线。"_qs;
    } else if (!file.isLocalFile()) {
        m_failure = u"GPX 文件只能保存在本机。"_qs;
    } else {
        QSaveFile out(file.toLocalFile());
        if (!out.open(QIODevice::WriteOnly))
            m_failure = u"无法创建 GPX 文件 %1：%2"_qs.arg(file.fileName(), out.errorString());
        else if (out.write(PlanExport::gpx(m_plan->outline())) < 0 || !out.commit())
            m_failure = u"无法写入 GPX 文件 %1：%2"_qs.arg(file.fileName(), out.errorString());
        else
            m_exported = file;
    }
    emit exportChanged();
}

void PlanOutputs::openExportFolder() const
{
    if (!m_exported.isEmpty())
        UrlOpener::openFolder(QUrl::fromLocalFile(QFileInfo(m_exported.toLocalFile()).absolutePath()));
}

void PlanOutputs::dismissExport()
{
    if (m_exported.isEmpty() && m_failure.isEmpty())
        return;
    m_exported.clear();
    m_failure.clear();
    emit exportChanged();
}

void PlanOutputs::copyPlan() const
{
    if (m_plan)
        QGuiApplication::clipboard()->setText(PlanExport::text(m_plan->outline()));
}
