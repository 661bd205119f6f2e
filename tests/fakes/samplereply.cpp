#include "samplereply.h"

#include <QFile>
#include <QString>

QByteArray sampleReply(QStringView name)
{
    QFile file(QStringLiteral(KELVO_REPLIES_DIR "/") + name.toString());
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing sample reply %s", qPrintable(name.toString()));
    return file.readAll();
}
