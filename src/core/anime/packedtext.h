#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Texts laid one after another in a byte table, each its LEB128 byte length
// then its UTF-8: the landmark pack's string table and the landmark grid's.
namespace PackedText {

// Where one text's bytes lie in its table, and where the next text starts.
struct Span {
    quint32 start = 0;
    quint32 length = 0;
    quint32 end() const { return start + length; }
};

// Appends `utf8` and returns where it starts.
quint32 append(QByteArray &table, QByteArrayView utf8);
// The text at `offset`; absent when its length or bytes run past the table.
// Inline: opening the pack checks every text with it.
inline std::optional<Span> at(QByteArrayView table, quint32 offset)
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
QString text(QByteArrayView table, Span span);

} // namespace PackedText
