#include "anime/anitabiindexentry.h"
#include "text/searchtext.h"
#include "platform/strictjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

// Width folding without a locale: full-width ASCII forms and the ideographic
// space become their ordinary forms.
QString foldWidth(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFF01 + 0x21));
        else if (u == 0x3000)
            c = QChar(u' ');
    }
    return out;
}

// "+12", "-3", "1424": sign and ASCII digits only, within 64 bits.
std::optional<qint64> decimal(const QString &text)
{
    static const QRegularExpression form(uR"(^[+-]?[0-9]+$)"_qs);
    if (!form.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<qint64> positive(const QString &text)
{
    const auto value = decimal(text);
    if (value && *value > 0)
        return value;
    return std::nullopt;
}

} // namespace

QUrl AnitabiIndexEntry::bangumiURL(const QUrl &web) const
{
    QUrl url;
    url.setScheme(web.scheme());
    url.setHost(web.host());
    url.setPort(web.port());
    url.setPath(u"/subject/"_qs + QString::number(id));
    return url;
}

std::optional<qint64> AnitabiIndexEntry::subjectID(const QString &input, const Endpoints &hosts)
{
    const QString text = foldWidth(input.trimmed());
    if (const auto id = positive(text))
        return id;

    static const QRegularExpression hashForm(uR"(^(?:Bangumi\s*)?#\s*)"_qs,
                                             QRegularExpression::CaseInsensitiveOption);
    QString rest = text;
    rest.remove(hashForm);
    if (rest != text) {
        if (const auto id = positive(rest))
            return id;
    }

    QString link = text;
    if (link.startsWith(u"//"))
        link.prepend(u"https:");
    else if (!link.contains(u"://"))
        link.prepend(u"https://");
    const QUrl url(link);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    const QString host = url.host().toLower();
    if ((scheme != u"https" && scheme != u"http") || host.isEmpty())
        return std::nullopt;

    if (hosts.anitabiWebHosts.contains(host) && (url.path() == u"/map" || url.path() == u"/map/")) {
        for (const auto &[name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
            if (name.toLower() == u"bangumiid")
                return positive(value);
        }
        return std::nullopt;
    }
    if (hosts.bangumiWebHosts.contains(host)) {
        const QStringList pieces = url.path().split(u'/', Qt::SkipEmptyParts);
        if (pieces.size() == 2 && pieces[0] == u"subject")
            return positive(pieces[1]);
    }
    return std::nullopt;
}

std::optional<QList<AnitabiIndexEntry>> AnitabiIndexEntry::fromJson(const QByteArray &bytes)
{
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isArray())
        return std::nullopt;
    QList<AnitabiIndexEntry> entries;
    StrictJson json;
    for (const QJsonValue &v : doc.array()) {
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject o = v.toObject();
        AnitabiIndexEntry e;
        e.id = json.integer(o, QLatin1StringView("id"));
        e.title = json.text(o, QLatin1StringView("title"));
        e.region = json.text(o, QLatin1StringView("region"));
        e.keywords = json.texts(o, QLatin1StringView("keywords"));
        e.cityIds = json.texts(o, QLatin1StringView("cityIds"));
        if (!json.ok)
            return std::nullopt;
        entries.append(std::move(e));
    }
    return entries;
}

QList<AnitabiIndexEntry> AnitabiIndexEntry::load(const Resources &resources)
{
    const auto bytes = resources.read(u"anitabi-index"_qs, u"json"_qs);
    if (!bytes)
        return {};
    return fromJson(*bytes).value_or(QList<AnitabiIndexEntry>());
}

const QList<AnitabiIndexEntry> &AnitabiIndexEntry::bundled()
{
    static const QList<AnitabiIndexEntry> entries = load(Resources::shared());
    return entries;
}

QStringList AnitabiIndexEntry::searchKeys(const QList<AnitabiIndexEntry> &entries)
{
    QStringList out;
    out.reserve(entries.size());
    for (const AnitabiIndexEntry &e : entries) {
        // A key holds only letters, marks and numbers, so no match spans the break.
        QStringList keys{SearchText::key(e.title), SearchText::key(e.region)};
        for (const QString &k : e.keywords)
            keys << SearchText::key(k);
        out << keys.join(u'\n');
    }
    return out;
}

const QStringList &AnitabiIndexEntry::bundledSearchKeys()
{
    static const QStringList keys = searchKeys(bundled());
    return keys;
}

size_t qHash(const AnitabiIndexEntry &e, size_t seed)
{
    return qHashMulti(seed, e.id, e.title, e.region, e.keywords, e.cityIds);
}
