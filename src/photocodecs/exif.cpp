// EXIF through Exiv2: what kelvo reads from a photo, and the position it writes
// into a comparison image.
#include "codecs.h"

#include <QFile>
#include <QRegularExpression>

#include <exiv2/exiv2.hpp>

#include <cmath>
#include <mutex>
#include <string>

namespace {

// Exiv2 logs every oddity of a file to stderr, and its XMP parser must be set
// up once before threads read.
void setUpExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
    });
}

std::optional<QString> text(const Exiv2::ExifData &exif, const char *key)
{
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end() || it->count() == 0)
        return std::nullopt;
    return QString::fromStdString(it->toString()).trimmed();
}

// Degrees, minutes and seconds as three rationals.
std::optional<double> degrees(const Exiv2::ExifData &exif, const char *key)
{
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end() || it->count() != 3)
        return std::nullopt;
    double value = 0;
    double unit = 1;
    for (long i = 0; i < 3; ++i) {
        const Exiv2::Rational part = it->toRational(i);
        if (part.second == 0 || part.first < 0 || part.second < 0)
            return std::nullopt;
        value += double(part.first) / part.second / unit;
        unit *= 60;
    }
    return value;
}

std::optional<Geo::Coordinate> position(const Exiv2::ExifData &exif)
{
    const auto latitude = degrees(exif, "Exif.GPSInfo.GPSLatitude");
    const auto longitude = degrees(exif, "Exif.GPSInfo.GPSLongitude");
    const auto north = text(exif, "Exif.GPSInfo.GPSLatitudeRef");
    const auto east = text(exif, "Exif.GPSInfo.GPSLongitudeRef");
    // Without its reference a value could be on either side of the world.
    if (!latitude || !longitude || !north || !east)
        return std::nullopt;
    if ((*north != u"N" && *north != u"S") || (*east != u"E" && *east != u"W"))
        return std::nullopt;
    const Geo::Coordinate place{*north == u"S" ? -*latitude : *latitude,
                                *east == u"W" ? -*longitude : *longitude};
    if (!Geo::isValid(place.latitude, place.longitude))
        return std::nullopt;
    return place;
}

// "+09:00" or "-05:30" in seconds east of UTC.
std::optional<int> utcOffset(const QString &offset)
{
    static const QRegularExpression form(QStringLiteral("^([+-])(\\d\\d):(\\d\\d)$"));
    const auto match = form.match(offset);
    if (!match.hasMatch())
        return std::nullopt;
    const int seconds = match.captured(2).toInt() * 3600 + match.captured(3).toInt() * 60;
    if (seconds > 14 * 3600)
        return std::nullopt;
    return match.captured(1) == u"-" ? -seconds : seconds;
}

std::optional<QDateTime> takenAt(const Exiv2::ExifData &exif)
{
    const auto original = text(exif, "Exif.Photo.DateTimeOriginal");
    if (!original)
        return std::nullopt;
    const QDateTime wallClock = QDateTime::fromString(*original, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!wallClock.isValid())
        return std::nullopt;
    const auto offsetText = text(exif, "Exif.Photo.OffsetTimeOriginal");
    const auto offset = offsetText ? utcOffset(*offsetText) : std::nullopt;
    if (!offset)
        return wallClock;
    return QDateTime(wallClock.date(), wallClock.time(), Qt::OffsetFromUTC, *offset);
}

PhotoExif read(const Exiv2::ExifData &exif)
{
    PhotoExif photo;
    photo.position = position(exif);
    photo.takenAt = takenAt(exif);
    const auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    if (it != exif.end() && it->count() == 1) {
        const long orientation = it->toLong();
        if (orientation >= 1 && orientation <= 8)
            photo.orientation = int(orientation);
    }
    return photo;
}

std::optional<PhotoExif> read(Exiv2::Image::AutoPtr image)
{
    if (!image.get())
        return std::nullopt;
    image->readMetadata();
    return read(image->exifData());
}

// Degrees as three rationals: whole degrees, whole minutes, seconds to a hundredth.
std::string sexagesimal(double degrees)
{
    degrees = std::abs(degrees);
    const long whole = long(degrees);
    const double minutes = (degrees - whole) * 60;
    const long wholeMinutes = long(minutes);
    const long hundredths = std::lround((minutes - wholeMinutes) * 60 * 100);
    return std::to_string(whole) + "/1 " + std::to_string(wholeMinutes) + "/1 "
           + std::to_string(hundredths) + "/100";
}

} // namespace

namespace Codecs {

std::optional<PhotoExif> exifOfFile(const QString &path)
{
    setUpExiv2();
    try {
        return read(Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString()));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<PhotoExif> exifOfBytes(const QByteArray &bytes)
{
    setUpExiv2();
    try {
        return read(Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(bytes.constData()),
                                              long(bytes.size())));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<PhotoExif> exifOfBlock(const QByteArray &block)
{
    setUpExiv2();
    try {
        Exiv2::ExifData exif;
        Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte *>(block.constData()),
                                  uint32_t(block.size()));
        return read(exif);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

bool addPosition(const QString &path, Geo::Coordinate position)
{
    try {
        auto file = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        if (!file.get())
            return false;
        Exiv2::ExifData exif;
        exif["Exif.GPSInfo.GPSVersionID"] = std::string("2 3 0 0");
        exif["Exif.GPSInfo.GPSLatitudeRef"] = std::string(position.latitude < 0 ? "S" : "N");
        exif["Exif.GPSInfo.GPSLatitude"] = sexagesimal(position.latitude);
        exif["Exif.GPSInfo.GPSLongitudeRef"] = std::string(position.longitude < 0 ? "W" : "E");
        exif["Exif.GPSInfo.GPSLongitude"] = sexagesimal(position.longitude);
        file->setExifData(exif);
        file->writeMetadata();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

}
