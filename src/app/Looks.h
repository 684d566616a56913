// The five looks: four style sheets of our own and the platform's plain look. Pictures drawn from
// the SVG resources: the navigation glyphs and the logo.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <cstdint>

namespace vd::app {

// The style sheet of look skinNum (1 to 4); empty for the plain look and anything else.
QString SkinStyleSheet(std::uint32_t skinNum);

// The 32 x 32 glyph of navigation item 0 to 7.
QIcon NavigationIcon(int item);

// The device pixel ratio pictures are drawn for: the highest of the screens.
qreal ScreenPixelRatio();

// The logo shown by the splash and the about page: 350 x 100 logical pixels, drawn with as many
// physical pixels as devicePixelRatio asks for (the screens' ratio when not given).
QPixmap LogoPixmap(qreal devicePixelRatio);
QPixmap LogoPixmap();

// The icon drawn from the application's own resources.
QIcon AppIcon();

// The window's icon (task bar, system menu button): the icon theme's icon of the desktop entry
// where one is installed, else the application's own.
QIcon WindowIcon();

// The window's one face, the one the system offers (platform/WindowFont.h), for the whole
// application.
void SetUpFonts();

}  // namespace vd::app
