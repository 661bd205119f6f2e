#pragma once
#include "photos/photoimport.h"
#include "photos/photovisits.h"
#include "photos/worklandmarks.h"
#include "platform/canceltoken.h"

#include <QCache>
#include <QObject>

// The user's photos as the app keeps them: imports read off the GUI thread with
// a progress line and a cancel, each photo matched to the nearest landmark of
// any work, the visits stored, and every photo matched again when the distance
// changes; the landmarks of one work its photos show. One import at a time.
// GUI thread only.
class PhotoLibrary : public QObject {
    Q_OBJECT
public:
    // The landmarks a photo may show: the grid of every landmark with a place,
    // and a work's landmarks with a place (either may be called on a worker thread).
    struct Landmarks {
        std::function<const LandmarkGrid &()> grid;
        std::function<QList<LandmarkGrid::Landmark>(qint64 workId)> ofWork;
    };
    // The packaged landmarks of every work.
    static Landmarks packaged();

    PhotoLibrary(KeyValueStore &store, Landmarks landmarks, QObject *parent = nullptr);

    PhotoVisits &visits() { return m_visits; }
    const PhotoVisits &visits() const { return m_visits; }

    // Reads chosen files and folders; while an import runs, those are read
    // with it.
    void import(const QStringList &chosen);
    void cancel();
    bool importing() const { return m_importing; }
    // "正在读取照片 120 / 500…" while importing, else empty.
    QString progressLine() const;
    // What the last import did, for the user; empty before the first. Its
    // counts follow the photos placed or taken away by hand since.
    QString resultLine() const { return m_resultLine; }
    const QList<SkippedPhoto> &skipped() const { return m_skipped; }

    // One of PhotoVisits::radiusChoices(); every photo is matched again.
    bool setMatchRadius(int meters);

    // The work's landmarks that have a photo at the matching distance, as
    // WorkLandmarks::visited gives them, from the places the visits keep;
    // worked out once per change of the visits, however many views ask.
    QHash<QString, QList<PhotoVisit>> visitedLandmarks(qint64 workId);

signals:
    void progressChanged();
    void importFinished();

private:
    void start(QStringList chosen, bool rereadAll);
    void recountLastImport();
    QCoro::Task<> run(CancelToken token, QStringList chosen, bool rereadAll);

    PhotoVisits m_visits;
    Landmarks m_landmarks;
    // A work's page asks from several views, and again at every change.
    QCache<qint64, WorkLandmarks> m_works{4};
    QHash<qint64, QHash<QString, QList<PhotoVisit>>> m_visited; // by work, until the next change
    ViewTask m_task;
    int m_runs = 0;
    QStringList m_chosen; // of the import running
    bool m_rereadAll = false;
    bool m_importing = false;
    int m_done = 0;
    int m_total = 0;
    QString m_resultLine;
    QStringList m_lastImport; // the photos the last finished import counts
    bool m_lastImportSaved = false;
    QList<SkippedPhoto> m_skipped;
};
