#pragma once
#include <QByteArray>
#include <QStringView>

// A reply body of a web service as it was sent, from tests/data/replies
// (<service>/<name>); the same files seed the fuzz targets. A missing file
// stops the test program.
QByteArray sampleReply(QStringView name);
