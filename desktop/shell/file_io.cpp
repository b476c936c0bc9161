/*
 * Reads whole files as UTF-8 text with a size limit and writes files through QSaveFile, so the
 * target is replaced only after a complete write. It also splits paths into file names and
 * document extensions. Failures come back as message text.
 */
#include "desktop/shell/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace dentara::shell {

CommandResult<std::string> readTextFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return failure<std::string>(file.errorString());
    if (file.size() > kMaxFileBytes) return failure<std::string>(kFileTooLarge);
    // Read one byte past the limit: a file that grows while it is read is refused too.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) return failure<std::string>(file.errorString());
    if (bytes.size() > kMaxFileBytes) return failure<std::string>(kFileTooLarge);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);  // decoding happens here, not in decode()
    if (decoder.hasError()) return failure<std::string>(kNotUtf8);
    // The original bytes are returned rather than the decoded QString, so the text stays unchanged
    // UTF-8.
    return {.value = bytes.toStdString()};
}

QString writeFileAtomically(const QString& path, const QByteArray& bytes, bool makeFolder) {
    const QFileInfo info(path);
    if (makeFolder && !QDir().mkpath(info.absolutePath()))
        return QStringLiteral("The folder %1 could not be made.").arg(info.absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    // A short write cancels the save file, which leaves any existing file at path untouched.
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    // commit() does the rename; if it fails, the earlier file also stays in place.
    if (!file.commit()) return file.errorString();
    return {};
}

QString fileNameOf(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    return path.mid(cut + 1);
}

bool isDocumentPath(const QString& path) {
    const QString name = fileNameOf(path);
    const qsizetype dot = name.lastIndexOf('.');
    // A name without a dot is no document; "train.DN3" counts because the extension is lowered
    // first.
    if (dot < 0) return false;
    const QString extension = name.mid(dot + 1).toLower();
    return extension == "dn" || extension == "dn3";
}

}  // namespace dentara::shell
