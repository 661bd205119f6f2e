#include "cities/georesponse.h"
#include "cities/sameplace.h"
#include "kelvodata.h"
#include "text/characters.h"
#include "text/displaytext.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace {

KelvoCity cityFromResult(const GeoResponse::Place &place)
{
    KelvoCity city;
    city.id = u"geo-"_qs + QString::number(place.id);
    city.name = place.name;
    city.native = place.name;
    city.country = DisplayText::joinParts({place.admin1.value_or(QString()),
                                           place.country.value_or(QString())});
    city.countryCode = place.country_code.value_or(QString());
    city.lat = place.latitude;
    city.lon = place.longitude;
    city.description = u"查看"_qs + city.name + u"附近的公开地点资料。"_qs;
    return city;
}

} // namespace

const CityDirectory &KelvoData::directory() const
{
    return m_deps.directory ? *m_deps.directory : CityDirectory::shared();
}

QList<KelvoCity> KelvoData::localMatches(const QString &query) const
{
    QList<KelvoCity> found = catalog().localCities(query);
    found += directory().matches(query, found);
    return found;
}

QString KelvoData::citySearchKey(const QString &trimmedQuery)
{
    // Full-width and half-width forms become their plain forms; nothing else is
    // normalised, so "Pâris" keeps its circumflex.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *nfkc = icu::Normalizer2::getNFKCInstance(status);
    QString widthFolded;
    widthFolded.reserve(trimmedQuery.size());
    for (const QChar c : trimmedQuery) {
        const char16_t u = c.unicode();
        if (U_SUCCESS(status) && (u == 0x3000 || (u >= 0xFF00 && u <= 0xFFEF))) {
            const icu::UnicodeString plain = nfkc->normalize(icu::UnicodeString(UChar(u)), status);
            widthFolded.append(QString(reinterpret_cast<const QChar *>(plain.getBuffer()), plain.length()));
        } else {
            widthFolded.append(c);
        }
    }
    return widthFolded.toCaseFolded();
}

QCoro::Task<KelvoData::CitiesResult> KelvoData::searchCities(QString query, QList<KelvoCity> including,
                                                             CancelToken token)
{
    const QString q = query.trimmed();
    if (characterCount(q) < 2)
        co_return including;
    const QString key = citySearchKey(q);
    if (auto cached = m_citiesByQuery.fresh(key, m_deps.clock->now()))
        co_return *cached;

    const QList<QPair<QString, QString>> items{
        {u"name"_qs, q}, {u"count"_qs, u"15"_qs}, {u"language"_qs, u"zh"_qs}, {u"format"_qs, u"json"_qs}};
    const Decoder<GeoResponse> decode = &GeoResponse::read;
    const auto response = co_await get<GeoResponse>(m_deps.endpoints.geocodingApi, u"/v1/search"_qs,
                                                    items, 6, decode, token);
    if (!response)
        co_return std::unexpected(response.error());

    QList<KelvoCity> list = including;
    for (const GeoResponse::Place &place : response->results.value_or(QList<GeoResponse::Place>())) {
        if (!place.feature_code || !place.feature_code->startsWith(u"PPL"))
            continue;
        KelvoCity city = cityFromResult(place);
        if (!isDuplicate(city, list))
            list.append(std::move(city));
    }
    if (token.isCancelled())
        co_return std::unexpected(WebError{WebErrorKind::Cancelled, u"city search cancelled"_qs});
    m_citiesByQuery.store(key, list, m_deps.clock->now(), citySearchLifetime);
    co_return list;
}
