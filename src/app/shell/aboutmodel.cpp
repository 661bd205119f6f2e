#include "shell/aboutmodel.h"
#include "anime/anitabilandmarkpack.h"
#include "platform/endpoints.h"
#include "platform/resources.h"
#include "services/appservices.h"

#include "text/displaytext.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringDecoder>

AboutModel::AboutModel(QObject *parent) : QObject(parent), m_endpoints(AppServices::current().endpoints) {}

QString AboutModel::version() const
{
    return QCoreApplication::applicationVersion();
}

QString AboutModel::aboutTitle() const
{
    const QString v = version();
    return v.isEmpty() ? QStringLiteral("关于 kelvo") : QStringLiteral("关于 kelvo ") + v;
}

QString AboutModel::credits() const
{
    const auto bytes = Resources::shared().read(QStringLiteral("credits"), QStringLiteral("txt"));
    if (!bytes)
        return {};
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(*bytes);
    if (utf8.hasError())
        return {};
    // The packaged landmarks are credited with the day and size of their snapshot.
    const QString snapshot = anitabiSnapshot();
    const qsizetype anitabi = text.indexOf(u"\nAnitabi (");
    const qsizetype lineEnd = anitabi < 0 ? -1 : text.indexOf(u'\n', anitabi + 1);
    if (!snapshot.isEmpty() && lineEnd >= 0)
        text.insert(lineEnd + 1, snapshot + u'\n');
    return text;
}

QString AboutModel::anitabiSnapshot() const
{
    const AnitabiLandmarkPack &pack = AnitabiLandmarkPack::shared();
    if (pack.isEmpty())
        return {};
    const QLocale grouped(QLocale::English, QLocale::UnitedStates);
    return DisplayText::joinParts({u"Anitabi 数据快照"_qs, pack.snapshotDate().toString(Qt::ISODate),
                                   grouped.toString(qlonglong(pack.workCount())) + u" 部作品"_qs,
                                   grouped.toString(pack.pointCount()) + u" 个地标"_qs});
}

QVariantList AboutModel::aboutLinks() const
{
    const Endpoints &e = m_endpoints;
    auto link = [](const QString &label, const QUrl &url) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("url"), url}};
    };
    return {link(QStringLiteral("Anitabi · 动画取景资料"), e.anitabiWeb),
            link(QStringLiteral("bangumi-data · 作品名称与编号"), e.bangumiDataHome),
            link(QStringLiteral("Open-Meteo · 城市检索、历史气候和天气预报"), e.openMeteoSite),
            link(QStringLiteral("Wikimedia · 附近地点与摄影"), e.wikimediaHome)};
}
