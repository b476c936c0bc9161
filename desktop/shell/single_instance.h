// One running program per user: a later launch hands its arguments to the running one over a
// local socket and ends. The socket's name is the user's own (it derives from the per-user
// data folder), only that user may connect, and a socket left behind by a crashed program is
// removed.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace dentara::shell {

// Hand-over messages larger than this are dropped: a few paths or one share link.
inline constexpr qint64 kMaxHandOverBytes = 16 << 20;

// The server name for the per-user data folder `dataFolder`.
QString instanceName(const QString& dataFolder);

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Passes `arguments` to a running program; false when none answers within `timeoutMs`.
    bool handOver(const QStringList& arguments, int timeoutMs = 1000) const;

    // Starts answering later launches; false when another program holds the name.
    bool listen();

signals:
    // A later launch's arguments (empty: it only wants the window brought forward).
    void received(const QStringList& arguments);

private:
    void accept();
    QString name_;
    QLocalServer* server_ = nullptr;
};

}  // namespace dentara::shell
