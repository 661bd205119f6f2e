/*
 * Words walking estimates, totals and failures for display.
 */
#include "plans/walkingestimate.h"
#include "text/displaytext.h"

#include <cmath>

// QString::asprintf formats numbers in the C locale whatever the user's is.
QString walkEstimateText(const PilgrimageWalkEstimate &estimate)
{
    // Minutes round up, so 601 s reads as 11 and any walk above zero shows at least 1.
    return DisplayText::joinParts({QStringLiteral("OpenStreetMap 步行预估"), DisplayText::distance(estimate.meters),
                                   QString::asprintf("约 %.0f 分钟", std::ceil(estimate.seconds / 60))});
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
    // Falls out to an empty text, as there is nothing to tell a caller who gave up.
    case WalkFailure::Cancelled:
        break;
    }
    return {};
}

QString walkTotalText(const QList<PilgrimageWalkEstimate> &legs)
{
    // Summed before rounding: two legs of 61 s make 122 s, shown as 3 minutes, where rounding each
    // leg would give 4.
    PilgrimageWalkEstimate sum;
    for (const PilgrimageWalkEstimate &leg : legs) {
        sum.meters += leg.meters;
        sum.seconds += leg.seconds;
    }
    return QStringLiteral("全程 ") + walkEstimateText(sum);
}
