// The Windows build's tests run under Wine on Qt's minimal platform (Qt for Windows has no
// offscreen one). It activates no window, shows no hint window, and its one screen is 240 x 320
// pixels: the checks that need any of these are left to the Linux run, with the reason named.
#pragma once

#include <QGuiApplication>
#include <QTest>

#define VD_SKIP_ON_MINIMAL_PLATFORM(why)                                         \
  do {                                                                           \
    if (QGuiApplication::platformName() == QLatin1String("minimal")) QSKIP(why); \
  } while (false)

namespace vd::app::test {

inline constexpr const char* kNoActiveWindow = "the minimal platform activates no window";
inline constexpr const char* kSmallScreen = "the minimal platform's screen is 240 x 320 pixels";
inline constexpr const char* kNoHintWindow = "the minimal platform shows no hint window";

}  // namespace vd::app::test
