#pragma once

#include <QDesktopServices>
#include <QString>
#include <QUrl>

// Hands a fixed mail or web target to the desktop. The result is not looked
// at: when nothing can open it, the window just stays as it was. Tests see the
// target through QDesktopServices::setUrlHandler.
inline void OpenLink(const QString &target)
{
    QDesktopServices::openUrl(QUrl(target));
}
