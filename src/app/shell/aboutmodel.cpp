#include "shell/aboutmodel.h"
#include "platform/endpoints.h"
#include "platform/resources.h"
#include "services/appservices.h"

#include <QCoreApplication>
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
    const QString text = utf8(*bytes);
    return utf8.hasError() ? QString() : text;
}

QVariantList AboutModel::aboutLinks() const
{
    const Endpoints &e = m_endpoints;
    auto link = [](const QString &label, const QUrl &url) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("url"), url}};
    };
    return {link(QStringLiteral("Anitabi · 动画取景资料"), e.anitabiWeb),
            link(QStringLiteral("bangumi-data · 作品名称与编号"), e.bangumiDataHome),
            link(QStringLiteral("Open-Meteo · 城市检索和历史气候"), e.openMeteoSite),
            link(QStringLiteral("Wikimedia · 附近地点与摄影"), e.wikimediaHome)};
}
