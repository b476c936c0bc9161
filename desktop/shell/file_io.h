// Reading and writing the program's files: whole files only, with a size limit on reading and
// an atomic replace on writing, so that a failed write never destroys the earlier file.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>

#include "desktop/shell/shell_services.h"
#include "persist/document_file.h"

namespace dentara::shell {

// Files larger than this are refused unread: a design is a few hundred kilobytes.
inline constexpr qint64 kMaxFileBytes = static_cast<qint64>(persist::kMaxDocumentBytes);

// What a refused file says (whole sentences for the message box).
inline const QString kFileTooLarge =
    QStringLiteral("The file is larger than 64 MiB, too large for a Dentara document.");
inline const QString kNotUtf8 = QStringLiteral("The file is not UTF-8 text.");

// The whole file as UTF-8 text, or the reason it cannot be read.
CommandResult<std::string> readTextFile(const QString& path);

// Writes `bytes` to a temporary file beside `path` and renames it over `path` in one step; the
// message of the failure, empty on success. With `makeFolder` a missing folder is made (the
// program's own files); a document's folder that has gone is a failure.
QString writeFileAtomically(const QString& path, const QByteArray& bytes, bool makeFolder = false);

// The file name of a path with its extension ("train.dn"), after the last "/" or "\".
QString fileNameOf(const QString& path);

// Whether the path's extension is "dn" or "dn3", in any letter case.
bool isDocumentPath(const QString& path);

}  // namespace dentara::shell
