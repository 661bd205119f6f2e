#include "plans/walkingestimate.h"
#include "text/displaytext.h"

#include <cmath>

// QString::asprintf formats numbers in the C locale whatever the user's is.
QString walkEstimateText(const PilgrimageWalkEstimate &estimate)
{
    // The metre text is rounded after the test: 999.6 m reads "1000 米". Tenths
    // of a kilometre are rounded from whole hectometres, half up: 2550 m is
    // "2.6 公里" though 2.55 has no exact binary form.
    const QString distance = estimate.meters < 1000
                                 ? QString::asprintf("%.0f 米", estimate.meters)
                                 : QString::asprintf("%.1f 公里", std::round(estimate.meters / 100) / 10);
    const QString time = QString::asprintf("约 %.0f 分钟", std::ceil(estimate.seconds / 60));
    return DisplayText::joinParts({QStringLiteral("OpenStreetMap 步行预估"), distance, time});
}

QString walkEstimateFailureText()
{
    return QStringLiteral("暂未取得步行估算。");
}

QString walkTotalText(const QList<PilgrimageWalkEstimate> &legs)
{
    PilgrimageWalkEstimate sum;
    for (const PilgrimageWalkEstimate &leg : legs) {
        sum.meters += leg.meters;
        sum.seconds += leg.seconds;
    }
    return QStringLiteral("全程 ") + walkEstimateText(sum);
}
