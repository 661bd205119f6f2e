#pragma once
#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantList>

class PhotoLibrary;

// The import of pilgrimage photos as a page shows it: start from chosen files
// or a folder, the progress line with its cancel, what the last import did,
// and the distance within which a photo matches a landmark.
class PhotoImportModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool importing READ importing NOTIFY progressChanged)
    Q_PROPERTY(QString progressLine READ progressLine NOTIFY progressChanged)
    Q_PROPERTY(QString resultLine READ resultLine NOTIFY progressChanged)
    Q_PROPERTY(QStringList skippedLines READ skippedLines NOTIFY progressChanged)
    Q_PROPERTY(int matchRadius READ matchRadius WRITE setMatchRadius NOTIFY matchRadiusChanged)
    Q_PROPERTY(QVariantList radiusChoices READ radiusChoices CONSTANT)
public:
    explicit PhotoImportModel(QObject *parent = nullptr);
    PhotoImportModel(PhotoLibrary &library, QObject *parent = nullptr);

    bool importing() const;
    QString progressLine() const;
    QString resultLine() const;
    // "name：reason" for each file left out.
    QStringList skippedLines() const;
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
};
