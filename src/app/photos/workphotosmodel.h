#pragma once
#include "photos/photovisit.h"
#include "photos/unmatchedphotosmodel.h"

#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QUrl>

class PhotoLibrary;

// The user's photos as one work's page shows them: how many of its landmarks
// were visited, which ones, the photo of the landmark whose sheet is open, and
// the photos that match no landmark, to be placed by hand at a landmark of any work.
// All of it from what the visits keep: no photo file is read here.
class WorkPhotosModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double workId READ workIdValue WRITE setWorkId NOTIFY changed)
    Q_PROPERTY(QString pointId READ pointId WRITE setPointId NOTIFY changed)
    // "已巡礼 12 / 577"; empty while none of the work's landmarks has a photo.
    Q_PROPERTY(QString visitedLine READ visitedLine NOTIFY changed)
    Q_PROPERTY(QStringList visitedPoints READ visitedPoints NOTIFY changed)
    Q_PROPERTY(QString photoPath READ photoPath NOTIFY changed)
    Q_PROPERTY(QUrl photoUrl READ photoUrl NOTIFY changed)
    Q_PROPERTY(QString photoLine READ photoLine NOTIFY changed)
    Q_PROPERTY(UnmatchedPhotosModel *unmatched READ unmatched CONSTANT)
    Q_PROPERTY(int unmatchedCount READ unmatchedCount NOTIFY unmatchedChanged)
public:
    explicit WorkPhotosModel(QObject *parent = nullptr);
    explicit WorkPhotosModel(PhotoLibrary &library, QObject *parent = nullptr);

    double workIdValue() const { return double(m_workId); }
    void setWorkId(double id);
    QString pointId() const { return m_pointId; }
    void setPointId(const QString &id);

    QString visitedLine() const;
    QStringList visitedPoints() const;
    // Whether a photo shows the work's landmark `pointId`.
    bool isVisited(const QString &pointId) const { return m_visited.contains(pointId); }
    QString photoPath() const;
    QUrl photoUrl() const;
    // When and under which file name the photo was taken: "2024-04-20 · IMG_0001.jpg".
    QString photoLine() const;
    // Each photo without a landmark.
    UnmatchedPhotosModel *unmatched() { return &m_unmatched; }
    int unmatchedCount() const { return m_unmatched.rowCount(); }

    // The photo placed at a landmark of any work.
    Q_INVOKABLE bool assign(const QString &path, double workId, const QString &pointId);
    // A wrong match taken away: the photo goes to the unmatched ones.
    Q_INVOKABLE bool unassign(const QString &path);

signals:
    void changed();
    void unmatchedChanged();

private:
    void readUnmatched();
    void visitsChanged();
    void update();
    std::optional<PhotoVisit> photo() const;

    PhotoLibrary &m_library;
    qint64 m_workId = 0;
    QString m_pointId;
    QHash<QString, QList<PhotoVisit>> m_visited; // of the work, by point ID
    QStringList m_visitedPoints;                 // its keys, read by every row of the page
    UnmatchedPhotosModel m_unmatched{this};
};
