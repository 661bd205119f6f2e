#pragma once
#include "fakeweb.h"

#include <QColor>

// Map tiles as the tile server sends them: a small PNG per tile (or JPEG, as
// other servers send), each filled with a colour of its own, cacheable for a day.
namespace TileBodies {
QColor colour(int z, int x, int y);
QByteArray png(int z, int x, int y);
QByteArray jpeg(int z, int x, int y);
// Answers every /tiles/{z}/{x}/{y}.png of Endpoints::allAt; other forms 404.
FakeWeb::Handler server(int delayMs = 0);
// For pictures to look at: tiles drawn like a town map (blocks between
// streets, a park, a river), the streets running on from tile to tile.
QByteArray town(int z, int x, int y);
FakeWeb::Handler townServer();
}
