// The window's pictures come from SVG sources. Where Qt draws SVG (Linux) they are drawn at the
// size asked for; the Windows build has no SVG module, so its build renders each source to PNG at
// the sizes the window uses, and any other size is scaled from the largest rendering.
#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace vd::app {

// Registers the application's resources (pictures, style sheets) once; the static library that
// holds them would otherwise lose them at link time.
void EnsureAppResources();

// The picture `name` ("logo", "icons/flat" ...: the source's resource path without ".svg") at
// exactly `size` physical pixels, transparent where the source draws nothing.
QPixmap RenderPicture(const QString& name, QSize size);

}  // namespace vd::app
