#pragma once
#include <QMutex>
#include <QQuickAsyncImageProvider>
#include <QSet>
#include <QUrl>

class PhotoVisits;

// The user's photos in QML, every format the one way: "image://photo/<id>"
// (url()), decoded through PhotoFile at the size asked for (HEIC included) on
// a worker thread. Only the photos the user imported are served: the id names
// a path, and any path not among them is refused, whatever the URL holds.
class PhotoImageProvider : public QQuickAsyncImageProvider {
    Q_OBJECT
public:
    // The imported photos of `visits`, now and after each change.
    explicit PhotoImageProvider(const PhotoVisits &visits);

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    // The URL of a photo at `path`.
    static QUrl url(const QString &path);

private:
    void setPhotos(const QList<QString> &paths);
    bool imported(const QString &path) const;

    mutable QMutex m_mutex; // asked from the image reader's thread
    QSet<QString> m_paths;
};
