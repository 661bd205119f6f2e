#pragma once
#include "anime/anitabiwork.h"
#include "photos/photoexif.h"
#include "platform/canceltoken.h"

#include <QImage>
#include <QObject>
#include <QQmlEngine>
#include <QUrl>

class MapTiles;
class PhotoLibrary;

// Comparison images of a work's landmarks: one landmark's (with a preview) or
// those of every visited landmark of the work, written into a folder. The still
// comes through the picture cache, so once seen it needs no network. What
// cannot be made now is said when the sheet opens, before anything is chosen.
class ComparisonModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double workId READ workIdValue WRITE setWorkId NOTIFY inputChanged)
    // Empty: every visited landmark of the work.
    Q_PROPERTY(QString pointId READ pointId WRITE setPointId NOTIFY inputChanged)
    Q_PROPERTY(bool stacked READ stacked WRITE setStacked NOTIFY optionsChanged)
    // -1 to 1: where the photo's crop sits along the side that is cut.
    Q_PROPERTY(double shift READ shift WRITE setShift NOTIFY optionsChanged)
    Q_PROPERTY(bool keepPosition MEMBER m_keepPosition NOTIFY optionsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    // Progress and the outcome of the last save.
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY stateChanged)
    // Why images cannot be made now (all or some of them); empty when they can.
    Q_PROPERTY(QString problem READ problem NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    Q_PROPERTY(QImage preview READ preview NOTIFY stateChanged)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY stateChanged)
    Q_PROPERTY(int landmarkCount READ landmarkCount NOTIFY inputChanged)
    // Where the save dialogs open: the pictures folder, else the home folder.
    Q_PROPERTY(QUrl saveFolder READ saveFolder CONSTANT)
public:
    explicit ComparisonModel(QObject *parent = nullptr);
    ComparisonModel(PhotoLibrary &library, MapTiles &pictures, QString imageHost, QObject *parent = nullptr);

    double workIdValue() const { return double(m_workId); }
    void setWorkId(double id);
    QString pointId() const { return m_pointId; }
    void setPointId(const QString &id);
    bool stacked() const { return m_stacked; }
    void setStacked(bool on);
    double shift() const { return m_shift; }
    void setShift(double shift);
    bool busy() const { return m_busy; }
    QString statusLine() const { return m_status; }
    QString problem() const { return m_problem; }
    bool canSave() const;
    QImage preview() const { return m_preview; }
    bool hasPreview() const { return !m_preview.isNull(); }
    int landmarkCount() const { return int(m_items.size()); }
    static QUrl saveFolder();

    // One landmark: its still and photo, then the preview. Every landmark:
    // how many can be made now (stills seen before, or the network there).
    Q_INVOKABLE void load();
    // A new file in `folder` for the one landmark: "<作品>-<地标>-对比.jpg".
    Q_INVOKABLE QUrl suggestedFile(const QUrl &folder, bool png = false) const;
    // The folder of a chosen file, to choose again there.
    Q_INVOKABLE QUrl folderOf(const QUrl &file) const;
    // What saving to `target` would replace, as a question; empty when nothing.
    Q_INVOKABLE QString replaceQuestion(const QUrl &target, bool png = false) const;
    // One landmark: the file chosen, PNG when its name ends in ".png", else
    // JPEG; every landmark: a folder, each file named after its landmark, PNG
    // when `png`. What happened is said in the status line.
    Q_INVOKABLE void save(const QUrl &target, bool png = false);

signals:
    void inputChanged();
    void optionsChanged();
    void stateChanged();

public:
    struct Item {
        AnitabiPoint point;
        QString photoPath;
    };

private:
    void updateItems();
    void reset();
    QCoro::Task<> loadPreview(CancelToken token, Item item);
    QCoro::Task<> check(CancelToken token, QList<Item> items);
    QCoro::Task<> write(CancelToken token, QList<Item> items, QString folder, bool png);
    void writeOne(const QString &file);
    QString fileInFolder(const QString &folder, qsizetype index, bool png) const;
    void recompose();
    void setState(bool busy, const QString &status, const QString &problem);

    PhotoLibrary &m_library;
    MapTiles &m_pictures;
    QString m_imageHost;
    qint64 m_workId = 0;
    QString m_pointId;
    std::optional<AnitabiWork> m_work;
    QList<Item> m_items;
    bool m_stacked = false;
    double m_shift = 0;
    bool m_keepPosition = false;
    bool m_busy = false;
    QString m_status;
    QString m_problem;
    int m_ready = 0; // every landmark: how many can be made now
    QImage m_still;
    QImage m_photo;
    std::optional<PhotoExif> m_photoExif; // read with m_photo, for the caption's date and place
    QImage m_preview;
    ViewTask m_task;
    int m_runs = 0;
};
