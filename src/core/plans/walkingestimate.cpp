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

QString walkFailureText(WalkFailure failure)
{
    switch (failure) {
    case WalkFailure::Offline:
        return QStringLiteral("未联网");
    case WalkFailure::Redirected:
        return QStringLiteral("服务地址重定向过多");
    case WalkFailure::Busy:
        return QStringLiteral("路线服务繁忙，请稍后再试");
    case WalkFailure::NoRoute:
        return QStringLiteral("两点之间找不到步行路线");
    case WalkFailure::Unrecognised:
        return QStringLiteral("路线服务返回了无法识别的结果");
    case WalkFailure::Cancelled:
        break;
    }
    return {};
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
