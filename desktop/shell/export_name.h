// The file name the export dialog proposes, made safe: only the last path component, no
// control characters, and never empty, "." or ".."; and the dialog filter its extension gives.
#pragma once

#include <QString>
#include <optional>

#include "desktop/shell/dialog_provider.h"

namespace dentara::shell {

// The last component of `name` on "/" and "\", with control characters (C0, DEL, C1) removed;
// "export" when that leaves "", "." or "..".
QString proposedExportName(const QString& name);

// The one filter of the export dialog: the extension in upper case as its label; nothing for a
// name without extension.
std::optional<FileFilter> exportFilter(const QString& name);

}  // namespace dentara::shell
