#pragma once
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>

class PilgrimageItineraryModel;

// A plan taken along: written as GPX to a file the user picks (then a line
// says where, with a way to its folder) or put on the clipboard as text.
class PlanOutputs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PilgrimageItineraryModel *plan READ plan WRITE setPlan NOTIFY planChanged)
    // Where the save dialog first offers to write: the user's documents folder
    // (else the home folder), a name after the work.
    Q_PROPERTY(QUrl gpxFolder READ gpxFolder CONSTANT)
    Q_PROPERTY(QUrl gpxFile READ gpxFile NOTIFY planChanged)
    // After a save: "已导出到 <file name>"; after a failure, what failed. Empty otherwise.
    Q_PROPERTY(QString exportedText READ exportedText NOTIFY exportChanged)
    Q_PROPERTY(QString exportFailure READ exportFailure NOTIFY exportChanged)

public:
    explicit PlanOutputs(QObject *parent = nullptr);

    PilgrimageItineraryModel *plan() const { return m_plan; }
    void setPlan(PilgrimageItineraryModel *plan);
    static QUrl gpxFolder();
    QUrl gpxFile() const;
    QString exportedText() const;
    QString exportFailure() const { return m_failure; }

    Q_INVOKABLE void exportGpx(const QUrl &file);
    Q_INVOKABLE void openExportFolder() const;
    Q_INVOKABLE void dismissExport();
    Q_INVOKABLE void copyPlan() const;

signals:
    void planChanged();
    void exportChanged();

private:
    QString gpxFileName() const;

    QPointer<PilgrimageItineraryModel> m_plan;
    QUrl m_exported;
    QString m_failure;
};
