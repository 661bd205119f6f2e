#include "shell/portaldialogs.h"

#include <QByteArrayList>
#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

namespace {

// Whether a session bus is named and one of the data folders holds the
// portal's service file, so the bus starts the portal when asked.
bool portalOffered()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = "/usr/local/share:/usr/share";
    const QByteArray home = qgetenv("XDG_DATA_HOME");
    QByteArrayList folders = dataDirs.split(':');
    folders.prepend(home.isEmpty() ? qgetenv("HOME") + "/.local/share" : home);
    for (const QByteArray &folder : folders) {
        if (!folder.isEmpty()
            && QFileInfo::exists(QString::fromLocal8Bit(folder + "/dbus-1/services/org.freedesktop.portal.Desktop.service")))
            return true;
    }
    return false;
}

} // namespace

void usePortalDialogsWhereOffered()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORMTHEME") || !portalOffered())
        return;
    qputenv("QT_QPA_PLATFORMTHEME", "xdgdesktopportal");
}

QString chosenLocalPath(const QUrl &chosen)
{
    if (chosen.isLocalFile())
        return chosen.toLocalFile();
    if (chosen.scheme().isEmpty() && chosen.host().isEmpty() && QDir::isAbsolutePath(chosen.path()))
        return QDir::cleanPath(chosen.path());
    return {};
}
