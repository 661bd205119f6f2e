#pragma once
#include <QString>
#include <QStringView>

// User-perceived characters are ICU grapheme clusters: "é" written with a
// combining accent, a flag or a family emoji each count as one.
int characterCount(QStringView text);
// The first `count` characters of `text`, or all of it when it has fewer.
QString leftCharacters(const QString &text, int count);
