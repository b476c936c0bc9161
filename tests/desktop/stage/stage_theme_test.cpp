// The theme table's colours reach Qt unchanged: a colour written into a style sheet reads back
// as the colour the stage paints with, translucent ones included.
#include "desktop/stage/stage_theme.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <vector>

namespace dentara::views {
namespace {

TEST(StageTheme, StyleSheetsReadEveryColourAsTheStagePaintsIt) {
    for (const auto theme :
         {document::Theme::Light, document::Theme::Blueprint, document::Theme::Dark}) {
        const scene::ThemeColours& t = scene::themeColours(theme);
        const scene::FurniturePalette& f = t.furniture;
        const scene::PagePalette& p = t.page;
        const std::vector<scene::Rgba> colours = {
            f.button,       f.buttonText,   f.border,
            f.hover,        f.pressed,      f.pressedText,
            f.disabledText, f.box,          f.boxText,
            f.muted,        f.panel,        p.background,
            p.text,         p.muted,        p.link,
            p.heading,      p.rule,         p.shade,
            p.note,         t.stage.accent, t.stage.gearSelected};
        for (const scene::Rgba& c : colours) {
            SCOPED_TRACE(styleColour(c).toStdString());
            QLabel label;
            label.setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(styleColour(c)));
            label.ensurePolished();
            EXPECT_EQ(
                label.palette().color(QPalette::WindowText).name(QColor::HexArgb).toStdString(),
                toQColor(c).name(QColor::HexArgb).toStdString());
        }
    }
}

}  // namespace
}  // namespace dentara::views
