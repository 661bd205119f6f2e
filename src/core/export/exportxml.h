#pragma once
#include <QString>

// Texts and numbers as the XML formats of the export take them.
namespace ExportXml {
// The text without what XML 1.0 has no place for: most control characters and
// lone surrogates.
QString xmlText(const QString &text);
// xsd:decimal, which has no exponent: the shortest digits that read back
// exactly, written out ("0.00001" where DisplayText says "1e-05").
QString decimal(double value);
}
