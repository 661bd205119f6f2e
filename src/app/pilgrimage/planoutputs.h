#pragma once
#include "anime/anitabiwork.h"
#include "export/booklet.h"
#include "export/planfiles.h"
#include "platform/canceltoken.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>

class AnitabiData;
class MapTiles;
class PhotoLibrary;
class PilgrimageItineraryModel;

// A plan taken along: written as GPX, as the pilgrimage booklet (PDF) or as
// KML/KMZ to a file the user picks (then a line says where, with a way to its
// folder), or put on the clipboard as text. The booklet and the KMZ first
// fetch the stills and tiles they show, with a progress line and a cancel;
// what did not come is one line after the file. Also how many of the plan's
// stills are on disk, for the trip without a network.
class PlanOutputs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PilgrimageItineraryModel *plan READ plan WRITE setPlan NOTIFY planChanged)
    // Where the save dialog first offers to write: the user's documents folder
    // (else the home folder), a name after the work.
    Q_PROPERTY(QUrl gpxFolder READ gpxFolder CONSTANT)
    Q_PROPERTY(QUrl gpxFile READ gpxFile NOTIFY planChanged)
    Q_PROPERTY(QUrl bookletFile READ bookletFile NOTIFY planChanged)
    Q_PROPERTY(QUrl mapFile READ mapFile NOTIFY planChanged)
    // After a save: "已导出到 <file name>"; after a failure, what failed. Empty otherwise.
    Q_PROPERTY(QString exportedText READ exportedText NOTIFY exportChanged)
    Q_PROPERTY(QString exportFailure READ exportFailure NOTIFY exportChanged)
    // After a booklet or KMZ: "3 张剧照未能载入：未联网"; empty when all came.
    Q_PROPERTY(QString missingText READ missingText NOTIFY exportChanged)
    // While a booklet or map file is made: what happens, and how far (0 to
    // 1; below 0 while the file itself is written).
    Q_PROPERTY(bool working READ working NOTIFY workChanged)
    Q_PROPERTY(QString workLine READ workLine NOTIFY workChanged)
    Q_PROPERTY(double workProgress READ workProgress NOTIFY workChanged)
    // "离线可用：12 / 12 张剧照"; empty when no stop has a still.
    Q_PROPERTY(QString framesLine READ framesLine NOTIFY framesChanged)

public:
    explicit PlanOutputs(QObject *parent = nullptr);
    PlanOutputs(AnitabiData &anitabi, MapTiles &pictures, PhotoLibrary &photos, QObject *parent = nullptr);

    PilgrimageItineraryModel *plan() const { return m_plan; }
    void setPlan(PilgrimageItineraryModel *plan);
    static QUrl gpxFolder();
    QUrl gpxFile() const;
    QUrl bookletFile() const;
    QUrl mapFile() const;
    QString exportedText() const;
    QString exportFailure() const { return m_failure; }
    QString missingText() const { return m_missing; }
    bool working() const { return m_working; }
    QString workLine() const { return m_workLine; }
    double workProgress() const { return m_workProgress; }
    QString framesLine() const { return m_framesLine; }

    Q_INVOKABLE void exportGpx(const QUrl &file);
    // "手机阅读" when `phone`, else "A4 打印".
    Q_INVOKABLE void exportBooklet(const QUrl &file, bool phone);
    // KMZ or KML by the file's suffix.
    Q_INVOKABLE void exportMapFile(const QUrl &file);
    Q_INVOKABLE void cancelExport();
    Q_INVOKABLE void openExportFolder() const;
    Q_INVOKABLE void dismissExport();
    Q_INVOKABLE void copyPlan() const;

signals:
    void planChanged();
    void exportChanged();
    void workChanged();
    void framesChanged();

private:
    QString fileName(const QString &kind) const;
    // A local file to write, else the failure shown; clears the last result.
    bool startExport(const QUrl &file, const QString &kind);
    void setWork(bool working, const QString &line = {}, double progress = -1);
    void finish(const QUrl &file, const PlanFiles::Outcome &outcome);
    void countFrames();
    // The plan's work with its landmarks, loaded once per work.
    QCoro::Task<std::optional<AnitabiWork>> work(CancelToken token);
    QCoro::Task<> makeBooklet(CancelToken token, QUrl file, Booklet::Format format);
    QCoro::Task<> makeMapFile(CancelToken token, QUrl file);
    QCoro::Task<> count(CancelToken token);

    AnitabiData &m_anitabi;
    MapTiles &m_pictures;
    PhotoLibrary &m_photos;
    QPointer<PilgrimageItineraryModel> m_plan;
    std::optional<AnitabiWork> m_work;
    QUrl m_exported;
    QString m_failure;
    QString m_missing;
    bool m_working = false;
    QString m_workLine;
    double m_workProgress = -1;
    QString m_framesLine;
    int m_runs = 0;
    ViewTask m_export;
    ViewTask m_frames;
};
