#pragma once
#include <QString>
#include <QUrl>

// Where the desktop offers its file chooser through the XDG desktop portal,
// Qt's dialogs (the GPX export's) go through it: the portal platform theme is
// named before the application object is made, unless the user named a theme.
// Only the environment and the session's D-Bus service files are looked at,
// so nothing waits on the bus; the theme itself asks the portal for its file
// chooser without blocking and keeps Qt's own dialog when there is none.
void usePortalDialogsWhereOffered();

// The local path of what a file dialog gave back, empty when it is no local
// file. Qt's own dialog gives a name typed into it as a bare absolute path
// rather than a file URL; both are local files.
QString chosenLocalPath(const QUrl &chosen);
