#include "kelvodata.h"

#include <QJsonDocument>

KelvoData::KelvoData(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_deps(std::move(dependencies))
{
    Q_ASSERT(m_deps.directory && m_deps.mapService);
}

KelvoData::~KelvoData() = default;

QCoro::Task<HttpResult> KelvoData::getChecked(QUrl url, double timeoutSeconds, CancelToken token)
{
    HttpRequest request;
    request.url = url;
    request.headers = {{"Accept", "application/json"}, {"User-Agent", m_deps.endpoints.userAgent()}};
    request.timeoutMs = int(timeoutSeconds * 1000);
    request.totalLimitMs = request.timeoutMs;
    HttpResult result = co_await Http::send(request, token);
    if (result && (result->status < 200 || result->status > 299))
        co_return std::unexpected(WebError{WebErrorKind::BadServerResponse,
                                           QStringLiteral("status %1").arg(result->status)});
    co_return result;
}

std::expected<QJsonObject, WebError> KelvoData::parseObject(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::unexpected(WebError{WebErrorKind::Decoding, error.errorString()});
    return doc.object();
}
