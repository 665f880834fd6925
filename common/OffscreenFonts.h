#pragma once
// Fonts for the offscreen platform, on which the command line paints its
// pages and the tests run their windows. On Linux it asks fontconfig; on
// Windows it reads the font files of one folder, by default a "fonts" folder
// beside Qt's libraries that no installation has ("Qt no longer ships
// fonts"), so every page would be printed without a letter. There it is
// pointed at the system's fonts folder, unless QT_QPA_FONTDIR names another.
//
// Call before the application object is made; nothing happens elsewhere.

namespace sarnelo {

void useSystemFontsOffscreen();

} // namespace sarnelo
