#pragma once
#include <QHash>
#include <QMutex>
#include <QQuickAsyncImageProvider>
#include <QSet>
#include <QUrl>

#include <memory>

class PhotoVisits;

// The user's photos in QML, every format the one way: "image://photo/<id>"
// (url()), decoded through PhotoFile at the size asked for (HEIC included) on
// its decoding pool. Only the photos the user imported are served: the id names
// a path, and any path not among them is refused, whatever the URL holds.
class PhotoImageProvider : public QQuickAsyncImageProvider {
    Q_OBJECT
public:
    // The imported photos of `visits`, now and after each change.
    explicit PhotoImageProvider(const PhotoVisits &visits);

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    // The URL of a photo at `path`.
    static QUrl url(const QString &path);

    // Why the photo at `url` was not shown at its last request (a sentence for the
    // user, see PhotoFailures); empty when it was.
    QString failure(const QUrl &url) const;

    // The sentences by path, written from the decoding threads.
    struct Failures {
        QMutex mutex;
        QHash<QString, QString> byPath;
    };

private:
    void setPhotos(const QList<QString> &paths);
    bool imported(const QString &path) const;

    mutable QMutex m_mutex; // asked from the image reader's thread
    QSet<QString> m_paths;
    std::shared_ptr<Failures> m_failures = std::make_shared<Failures>(); // outlives the answers in flight
};
