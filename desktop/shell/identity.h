// Who the program is: its name, version and identifier, and the names of its per-user files.
#pragma once

#include <QString>

namespace dentara::shell {

inline const QString kProductName = QStringLiteral("Dentara");
// The project's version, from CMakeLists.txt (dentara-cli reports the same).
inline const QString kVersion = QStringLiteral(DENTARA_VERSION);
// Reverse-domain identifier; names the per-user data folder and the desktop entry.
inline const QString kOrganisationDomain = QStringLiteral("dentara.example");
inline const QString kApplicationId = QStringLiteral("example.dentara.Dentara");
// The product's web address: the Help menu shows and opens it, and About links to it. There is
// none yet, so neither shows one.
inline const QString kWebsite = QString();

inline const QString kSessionFileName = QStringLiteral("session.json");
inline const QString kWindowStateFileName = QStringLiteral(".window-state.json");

// The main window: its size before any is remembered, and the smallest it may become.
inline constexpr int kWindowWidth = 1280;
inline constexpr int kWindowHeight = 820;
inline constexpr int kMinimumWidth = 800;
inline constexpr int kMinimumHeight = 600;

}  // namespace dentara::shell
