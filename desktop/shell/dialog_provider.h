// Every native dialog and message box the program opens goes through this interface, so that
// tests answer them with a stub and never open a real one.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace dentara::shell {

// One filter of a file dialog: its label and the extensions it shows (lower case, no dot).
struct FileFilter {
    QString label{};
    QStringList extensions{};
};

// The three answers of a question: the first button, the second, anything else (the third
// button, the close box, Escape).
enum class Answer { Yes, No, Cancel };

class DialogProvider {
public:
    virtual ~DialogProvider() = default;

    // The file chosen to open, or nothing when cancelled.
    virtual std::optional<QString> openFile(const FileFilter& filter) = 0;

    // The path chosen to save under, proposing `proposedName`; nothing when cancelled. Without a
    // filter the dialog shows every file.
    virtual std::optional<QString> saveFile(const QString& proposedName,
                                            const std::optional<FileFilter>& filter) = 0;

    // A modal question with three buttons labelled `yes`, `no`, `cancel`, over the main window.
    virtual Answer ask(const QString& message, const QString& detail, const QString& yes,
                       const QString& no, const QString& cancel) = 0;
};

// The platform's own dialogs, centred over `parent`.
class NativeDialogs : public DialogProvider {
public:
    explicit NativeDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    std::optional<QString> openFile(const FileFilter& filter) override;
    std::optional<QString> saveFile(const QString& proposedName,
                                    const std::optional<FileFilter>& filter) override;
    Answer ask(const QString& message, const QString& detail, const QString& yes, const QString& no,
               const QString& cancel) override;

private:
    QWidget* parent_;
};

}  // namespace dentara::shell
