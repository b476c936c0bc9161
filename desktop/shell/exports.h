// The export commands: the file for all objects or the selected one, made by the export
// library from the current design and pose, written through the save dialog under its proposed
// name. A refusal ("Select an object first.") is shown in a message box titled "Export".
#pragma once

namespace dentara::ui {
class AppState;
class OverlayHost;
}  // namespace dentara::ui

namespace dentara::shell {

class Commands;
class DocumentFiles;

// Defines the six export ids: SVG and DXF of everything or of the selection, STL and OBJ of the
// selection.
void defineExports(Commands& commands, ui::AppState& state, DocumentFiles& files,
                   ui::OverlayHost& overlays);

}  // namespace dentara::shell
