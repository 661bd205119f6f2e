#pragma once
#include <QByteArrayView>
#include <QByteArray>
#include <QJsonObject>

#include <optional>

// The settings file: one JSON object of key -> JSON value. Nothing in it goes
// through Qt's binary variant decoding, and nesting is bounded before parsing,
// because a parser that recurses is one deep value away from a stack overflow.
namespace SettingsFormat {

// Deep enough for every stored document; shallow enough for a recursive parser.
inline constexpr int maxDepth = 64;
// Larger files are not read at all.
inline constexpr qint64 maxBytes = 16 * 1024 * 1024;

// The members of a settings file; absent when the bytes are not one JSON
// object within the nesting and size limits (damaged, cut short, too deep).
std::optional<QJsonObject> read(QByteArrayView bytes);

// True when no array or object in the JSON text nests deeper than `limit`.
// A linear scan that skips strings; it does not check the rest of the syntax.
bool withinDepth(QByteArrayView json, int limit = maxDepth);

// The file for `document`; absent when the next start could not read it back
// (over the size or nesting limits).
std::optional<QByteArray> write(const QJsonObject &document);

} // namespace SettingsFormat
