#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>

// A picture as if seen online before: `body` (of `contentType`) fresh in the Qt
// disk cache below `folder`, so that it is served without a network.
void seedCache(const QString &folder, const QUrl &url, const QByteArray &body,
               const QByteArray &contentType = "image/png");
