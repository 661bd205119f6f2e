#pragma once
#include "photos/skippedfilesmodel.h"

#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantList>

class PhotoLibrary;

// The import of pilgrimage photos as a page shows it: start from chosen files
// or a folder, the progress line with its cancel, what the last import did,
// with the files it left out, and the distance within which a photo matches a
// landmark.
class PhotoImportModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool importing READ importing NOTIFY progressChanged)
    Q_PROPERTY(QString progressLine READ progressLine NOTIFY progressChanged)
    Q_PROPERTY(QString resultLine READ resultLine NOTIFY progressChanged)
    // What the last import left out, for "查看跳过的文件".
    Q_PROPERTY(SkippedFilesModel *skippedFiles READ skippedFiles CONSTANT)
    Q_PROPERTY(int matchRadius READ matchRadius WRITE setMatchRadius NOTIFY matchRadiusChanged)
    Q_PROPERTY(QVariantList radiusChoices READ radiusChoices CONSTANT)
public:
    explicit PhotoImportModel(QObject *parent = nullptr);
    PhotoImportModel(PhotoLibrary &library, QObject *parent = nullptr);

    bool importing() const;
    QString progressLine() const;
    QString resultLine() const;
    SkippedFilesModel *skippedFiles() { return &m_skipped; }
    int matchRadius() const;
    void setMatchRadius(int meters);
    QVariantList radiusChoices() const;

    // Local files and folders from the desktop's chooser.
    Q_INVOKABLE void importUrls(const QList<QUrl> &urls);
    Q_INVOKABLE void cancel();

signals:
    void progressChanged();
    void matchRadiusChanged();

private:
    PhotoLibrary &m_library;
    SkippedFilesModel m_skipped{this};
};
