/*
 * Builds the Qt style sheet for the furniture over the stage from one theme's furniture palette.
 * Nine placeholders take the palette's colours in order. %3, the border colour, serves the
 * buttons, the framed boxes and the scroll-bar handle. %5 is both the background and the border of
 * a checked button, so its outline vanishes into it. The rules reach the boxes through the object
 * names infoBox, manualPanel and manualTitle, which those widgets set on themselves.
 */
#include "desktop/stage/furniture_style.h"

#include "desktop/stage/stage_theme.h"

namespace dentara::ui {

QString furnitureStyle(document::Theme theme) {
    const scene::FurniturePalette& c = scene::themeColours(theme).furniture;
    using views::styleColour;
    // The scroll bar's add and sub lines have zero height, so it shows no arrow buttons, only an 8
    // px track with a rounded handle.
    return QStringLiteral(
               "QToolButton { background: %1; color: %2; border: 1px solid %3; "
               "border-radius: 4px; padding: 3px 9px; min-height: 20px; }\n"
               "QToolButton:hover { background: %4; }\n"
               "QToolButton:checked { background: %5; color: %6; border-color: %5; }\n"
               "QToolButton:disabled { color: %7; }\n"
               "QFrame#infoBox, QFrame#manualPanel { background: %8; color: %9; "
               "border: 1px solid %3; border-radius: 6px; }\n"
               "QFrame#infoBox QLabel, QFrame#manualPanel QLabel { color: %9; "
               "background: transparent; border: none; }\n"
               "QFrame#infoBox QScrollArea, QFrame#infoBox QScrollArea > QWidget > QWidget "
               "{ background: transparent; border: none; }\n"
               "QLabel#manualTitle { font-weight: bold; }\n"
               "QScrollBar:vertical { width: 8px; background: transparent; margin: 2px 0; }\n"
               "QScrollBar::handle:vertical { background: %3; border-radius: 3px; "
               "min-height: 24px; }\n"
               "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }\n"
               "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical "
               "{ background: transparent; }\n")
        .arg(styleColour(c.button), styleColour(c.buttonText), styleColour(c.border),
             styleColour(c.hover), styleColour(c.pressed), styleColour(c.pressedText),
             styleColour(c.disabledText), styleColour(c.box), styleColour(c.boxText));
}

}  // namespace dentara::ui
