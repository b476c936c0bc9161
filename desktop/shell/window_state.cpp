// The geometry is Qt's own saved form (it holds the normal size and position besides the
// maximised and full-screen flags), in base-64 inside a small JSON object.
#include "desktop/shell/window_state.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

#include "desktop/shell/file_io.h"
#include "desktop/shell/identity.h"

namespace dentara::shell {

namespace {
// The file holds a few hundred bytes; anything much larger is not ours.
constexpr qint64 kMaxStateBytes = 64 * 1024;
}  // namespace

bool restoreWindowState(QWidget* window, const QString& file) {
    window->resize(kWindowWidth, kWindowHeight);
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly) || in.size() > kMaxStateBytes) return false;
    const QJsonDocument json = QJsonDocument::fromJson(in.readAll());
    const QJsonValue geometry = json.object().value(QStringLiteral("geometry"));
    if (!geometry.isString()) return false;
    return window->restoreGeometry(QByteArray::fromBase64(geometry.toString().toLatin1()));
}

QString saveWindowState(const QWidget* window, const QString& file) {
    QJsonObject json;
    json.insert(QStringLiteral("geometry"), QString::fromLatin1(window->saveGeometry().toBase64()));
    return writeFileAtomically(file, QJsonDocument(json).toJson(QJsonDocument::Compact), true);
}

}  // namespace dentara::shell
