// The message is one JSON array of strings; the receiver reads until the sender disconnects.
#include "desktop/shell/single_instance.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>

namespace dentara::shell {

// The name is "dentara-" and the first 24 hex digits of the SHA-256 of the folder's UTF-8 path.
// The same folder always gives the same name, so every launch of one user meets at one socket.
QString instanceName(const QString& dataFolder) {
    const QByteArray hash =
        QCryptographicHash::hash(dataFolder.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("dentara-") + QString::fromLatin1(hash.left(24));
}

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

// Returns whether the bytes left within the timeout. It does not say whether the receiver accepted
// them: the receiver parses only once this side disconnects.
bool SingleInstance::handOver(const QStringList& arguments, int timeoutMs) const {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(
        QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact));
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    // The disconnect can finish at once. Only a socket still closing is waited on, so the end of
    // the message is marked before this launch goes on to end.
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return written;
}

bool SingleInstance::listen() {
    // Someone answers: another program runs (a listen would take its name over, as the socket
    // is made aside and renamed into place). Nobody: any socket there was left by a crash.
    QLocalSocket probe;
    probe.connectToServer(name_);
    // A program that answers within 500 ms keeps the name. Only a silent name is cleared and
    // taken.
    if (probe.waitForConnected(500)) return false;
    QLocalServer::removeServer(name_);
    server_ = new QLocalServer(this);
    // Restricts the socket to the current user.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) return false;
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept() {
    // Each connection gets its own heap buffer, shared by both handlers. It is freed only in the
    // disconnect handler.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        auto* buffer = new QByteArray;
        connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
            buffer->append(socket->readAll());
            // Reading stops once the limit is passed. The size check on disconnect then drops the
            // message.
            if (buffer->size() > kMaxHandOverBytes) socket->abort();
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            QStringList arguments;
            const QJsonDocument json = QJsonDocument::fromJson(*buffer);
            // Elements that are not strings are skipped: ["a", 3, "b"] gives ["a", "b"].
            const bool valid = json.isArray() && buffer->size() <= kMaxHandOverBytes;
            if (valid)
                for (const QJsonValue& value : json.array())
                    if (value.isString()) arguments << value.toString();
            delete buffer;
            socket->deleteLater();
            // The signal is emitted after the cleanup. A message that is not a JSON array, or is
            // too large, emits nothing at all.
            if (valid) emit received(arguments);
        });
    }
}

}  // namespace dentara::shell
