#include "anime/packedtext.h"

namespace PackedText {

quint32 append(QByteArray &table, QByteArrayView utf8)
{
    const auto start = quint32(table.size());
    auto length = quint32(utf8.size());
    do {
        const auto low = char(length & 0x7f);
        length >>= 7;
        table.append(length ? char(low | 0x80) : low);
    } while (length);
    table.append(utf8);
    return start;
}

std::optional<Span> at(QByteArrayView table, quint32 offset)
{
    const auto size = quint32(table.size());
    quint32 length = 0;
    // Four bytes hold any length a table of 32-bit offsets can.
    for (int shift = 0; shift < 28; shift += 7) {
        if (offset >= size)
            return std::nullopt;
        const auto b = uchar(table[offset++]);
        length |= quint32(b & 0x7f) << shift;
        if (!(b & 0x80))
            return length <= size - offset ? std::optional(Span{offset, length}) : std::nullopt;
    }
    return std::nullopt;
}

QString text(QByteArrayView table, Span span)
{
    return QString::fromUtf8(table.sliced(span.start, span.length));
}

} // namespace PackedText
