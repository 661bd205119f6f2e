#pragma once
#include "anime/anitabidocuments.h"
#include "anime/anitabierror.h"
#include "anime/anitabilandmarkpack.h"
#include "platform/clock.h"
#include "platform/http.h"
#include "platform/resources.h"
#include "platform/sharedtask.h"

#include <QHash>

#include <functional>
#include <QObject>
#include <QPointer>

// Delivers one anime work with its landmarks: live from the Anitabi public API
// (summary and landmark list at once), kept 30 minutes, one shared fetch per
// work, joined with the packaged landmarks, which also stand in when the
// service cannot be reached. GUI thread only.
class AnitabiData : public QObject {
    Q_OBJECT
public:
    using Packaged = std::function<std::optional<AnitabiWork>(qint64 id, const QString &imageHost)>;

    // Eight seconds without progress, thirty in all. Caps a few times the
    // largest honest reply: the summary holds ten landmarks (about 3 KB); a
    // landmark of the list is about 350 bytes with its origin link, so 577
    // landmarks are 200 KB, and 4 MiB hold more than ten thousand.
    static constexpr RequestLimits liteLimits{.stall = std::chrono::seconds(8),
                                              .ceiling = std::chrono::seconds(30),
                                              .maxBytes = 256 * 1024};
    static constexpr RequestLimits detailLimits{.stall = std::chrono::seconds(8),
                                                .ceiling = std::chrono::seconds(30),
                                                .maxBytes = 4 * 1024 * 1024};

    struct Dependencies {
        Endpoints endpoints = Endpoints::defaults();
        const Clock *clock = &Clock::system();
        // The packaged work of an ID, its stills on the given image host (none
        // elsewhere); by default from the app's pack, opened on the first work asked for.
        Packaged packaged = [](qint64 id, const QString &imageHost) {
            return AnitabiLandmarkPack::shared().work(id, imageHost);
        };
        RequestLimits lite = liteLimits;
        RequestLimits detail = detailLimits;
    };

    // Absent error: the caller was cancelled (never shown to the user).
    struct Failure {
        std::optional<AnitabiError> error;
        bool isCancelled() const { return !error; }
        friend bool operator==(const Failure &, const Failure &) = default;
    };
    using Result = std::expected<AnitabiWork, Failure>;

    // The outcome of one request to one endpoint.
    template<typename Document>
    struct EndpointResult {
        enum Kind { Value, Missing, Failed } kind = Failed;
        std::optional<Document> document;
    };

    static constexpr qint64 lifetimeSeconds = 1800;

    explicit AnitabiData(Dependencies dependencies, QObject *parent = nullptr);

    // The work, from the cache unless `refresh`, else from the service. A
    // refresh never joins the work's running fetch: it ends that one and starts anew.
    QCoro::Task<Result> load(qint64 id, bool refresh, CancelToken token);

    // The packaged work, at once.
    std::optional<AnitabiWork> bundled(qint64 id) const { return packagedWork(m_deps, id); }
    // The works of `pack`, which must outlive the function.
    static Packaged fromPack(const AnitabiLandmarkPack &pack);

private:
    using Outcome = std::expected<AnitabiWork, AnitabiError>;
    struct Fetch {
        SharedTask<Outcome> task;
        CancelToken stop; // a refresh ends its requests
    };

    static QCoro::Task<Outcome> fetchWork(QPointer<AnitabiData> self, Dependencies deps, qint64 id,
                                          CancelToken stop);
    static QCoro::Task<Outcome> online(Dependencies deps, qint64 id, CancelToken stop);
    static QCoro::Task<EndpointResult<QJsonValue>> fetch(Dependencies deps, qint64 id, QString path,
                                                         RequestLimits limits, CancelToken stop);
    static std::optional<AnitabiWork> packagedWork(const Dependencies &deps, qint64 id);
    void finish(qint64 id, const Outcome &outcome);

    Dependencies m_deps;
    QHash<qint64, AnitabiWork> m_cache;
    QHash<qint64, Fetch> m_pending;
};
