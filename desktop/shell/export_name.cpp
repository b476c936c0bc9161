/*
 * Derives the export dialog's proposed file name and its one filter by plain string searches,
 * without touching the file system.
 */
#include "desktop/shell/export_name.h"

namespace dentara::shell {

QString proposedExportName(const QString& name) {
    const qsizetype cut = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
    QString last;
    for (const QChar c : name.mid(cut + 1))
        if (c.category() != QChar::Other_Control) last += c;
    if (last.isEmpty() || last == "." || last == "..") return QStringLiteral("export");
    return last;
}

std::optional<FileFilter> exportFilter(const QString& name) {
    const qsizetype dot = name.lastIndexOf('.');
    // A name ending in a dot, such as "part.", has no extension and gets no filter.
    if (dot < 0 || dot + 1 == name.size()) return std::nullopt;
    const QString extension = name.mid(dot + 1).toLower();
    return FileFilter{.label = extension.toUpper(), .extensions = {extension}};
}

}  // namespace dentara::shell
