#pragma once
#include "plans/pilgrimagestop.h"
#include "plans/walkingestimate.h"
#include "platform/canceltoken.h"
#include "platform/clock.h"
#include "platform/endpoints.h"
#include "platform/http.h"

#include <QList>
#include <QObject>

#include <chrono>
#include <expected>

class QTimer;

using WalkEstimateResult = std::expected<PilgrimageWalkEstimate, WebError>;

// Walking estimates, with the walked path, from the OSRM foot profile. The
// public server takes about one request a second, so requests wait in line and
// start at least `minInterval` apart on `clock`, in the order they were made.
// Nothing is cached. GUI thread only; outlives every request made of it.
class WalkingRoutes : public QObject {
    Q_OBJECT
public:
    // A route with its full walking line is well under 4 MiB; a slow but honest
    // server answers well within 30 s.
    static constexpr RequestLimits defaultLimits{std::chrono::seconds(30), 4 * 1024 * 1024};

    explicit WalkingRoutes(Endpoints endpoints = Endpoints::defaults(), const Clock &clock = Clock::system(),
                           std::chrono::milliseconds minInterval = std::chrono::seconds(1),
                           RequestLimits limits = defaultLimits, QObject *parent = nullptr);

    // Any answer other than a usable route is a bad server response. Cancelled
    // before its turn, a request leaves the line and sends nothing; cancelled
    // while the answer is awaited, the request is aborted.
    QCoro::Task<WalkEstimateResult> request(PilgrimageLeg leg, CancelToken token);

    // "/routed-foot/route/v1/foot/139.5,35.0;139.75,35.25": longitude first.
    static QString path(const PilgrimageLeg &leg);
    // A status and body as OSRM sends them: 200, "code" "Ok", and a first route
    // with a finite distance and duration above 0. Its GeoJSON line becomes the
    // path when every point of it is a valid coordinate; otherwise the path is empty.
    static WalkEstimateResult read(int status, const QByteArray &body);

private:
    // Waits until this request is first in line and its start is due; false
    // when cancelled meanwhile.
    QCoro::Task<bool> awaitTurn(CancelToken token);
    void wakeFirst();

    Endpoints m_endpoints;
    const Clock &m_clock;
    std::chrono::milliseconds m_minInterval;
    RequestLimits m_limits;
    // One timer per waiting request, first in line first; firing wakes it.
    QList<QTimer *> m_line;
    QDateTime m_nextStart;
};
