#include "text/countryname.h"

#include <QHash>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace CountryName {

QString of(const QString &code)
{
    if (code.isEmpty())
        return code;
    // A search names the same few regions over and over.
    thread_local QHash<QString, QString> names;
    const auto it = names.constFind(code);
    if (it != names.constEnd())
        return *it;
    const icu::Locale region("", code.toLatin1().constData());
    icu::UnicodeString display;
    region.getDisplayCountry(icu::Locale("zh_Hans"), display);
    QString name = display.isEmpty()
        ? code
        : QString(reinterpret_cast<const QChar *>(display.getBuffer()), display.length());
    names.insert(code, name);
    return name;
}

} // namespace CountryName
