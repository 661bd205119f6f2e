#pragma once
#include <QByteArray>
#include <QDate>

// Answers of the Open-Meteo forecast, shaped as the service sends them.
namespace ForecastBodies {
// `days` days from `first`: lows from 1 to 4 °C and highs 8 °C above them,
// rain likely (60 %) on every third day from the third, and the sky going
// round the eight groups of the weather code; the last two days null, as the
// service leaves the end of its range.
QByteArray days(const QDate &first, int days = 16);
}
