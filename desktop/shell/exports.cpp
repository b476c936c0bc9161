/*
 * Registers one command per table entry. Each command runs the export library on the current
 * document, geometry, kinematics and thetas. It shows the library's refusal reason in a message
 * box, or else hands the bytes and the proposed name to DocumentFiles, which writes them through
 * the save dialog.
 */
#include "desktop/shell/exports.h"

#include <QString>

#include "desktop/shell/commands.h"
#include "desktop/shell/document_files.h"
#include "desktop/shell/overlays.h"
#include "desktop/state/app_state.h"
#include "export/export_file.h"

namespace dentara::shell {

void defineExports(Commands& commands, ui::AppState& state, DocumentFiles& files,
                   ui::OverlayHost& overlays) {
    using exports::ExportScope;
    using exports::Format;
    struct Entry {
        const char* id;
        Format format;
        ExportScope scope;
    };
    // Each id pairs a format with a scope; STL and OBJ exist only for the selection.
    const Entry entries[] = {
        {"export_svg_all", Format::Svg, ExportScope::All},
        {"export_svg_selected", Format::Svg, ExportScope::Selected},
        {"export_dxf_all", Format::Dxf, ExportScope::All},
        {"export_dxf_selected", Format::Dxf, ExportScope::Selected},
        {"export_stl_selected", Format::Stl, ExportScope::Selected},
        {"export_obj_selected", Format::Obj, ExportScope::Selected},
    };
    for (const Entry& entry : entries) {
        // The lambda captures state, files and overlays by reference, so they must outlive the
        // commands, and copies the entry, so each command keeps its own format and scope after the
        // loop ends.
        commands.define(entry.id, [&state, &files, &overlays, entry] {
            const exports::ExportOutcome made = exports::exportFile({.doc = state.document(),
                                                                     .geo = state.geometry(),
                                                                     .kin = state.kinematics(),
                                                                     .thetas = state.thetas()},
                                                                    entry.format, entry.scope);
            if (!made.outcome.ok) {
                overlays.message(QStringLiteral("Export"),
                                 QString::fromStdString(made.outcome.reason));
                return;
            }
            files.exportFile(QByteArray::fromStdString(made.result->data),
                             QString::fromStdString(made.result->name));
        });
    }
}

}  // namespace dentara::shell
