/*
 * Implements the dialog interface with Qt's standard file dialogs and a message box, each shown
 * over the stored parent widget. The file dialogs turn an empty path into nothing, and the
 * question maps the button that was clicked onto one of the three answers.
 */
#include "desktop/shell/dialog_provider.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "desktop/shell/identity.h"

namespace dentara::shell {

namespace {

// "Dentara Document (*.dn *.dn3)"
QString filterText(const FileFilter& filter) {
    // Each extension gets a "*." prefix and the patterns are joined with single spaces inside the
    // parentheses; an empty extension list gives the label followed by " ()".
    QStringList patterns;
    for (const QString& extension : filter.extensions) patterns << "*." + extension;
    return filter.label + " (" + patterns.join(' ') + ")";
}

}  // namespace

std::optional<QString> NativeDialogs::openFile(const FileFilter& filter) {
    // No caption and no start folder are passed, and the empty string Qt returns on cancel becomes
    // nothing.
    const QString path = QFileDialog::getOpenFileName(parent_, {}, {}, filterText(filter));
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<QString> NativeDialogs::saveFile(const QString& proposedName,
                                               const std::optional<FileFilter>& filter) {
    // The dialog asks before replacing a file it shows; the caller asks for names it changes.
    const QString path = QFileDialog::getSaveFileName(parent_, {}, proposedName,
                                                      filter ? filterText(*filter) : QString());
    if (path.isEmpty()) return std::nullopt;
    return path;
}

Answer NativeDialogs::ask(const QString& message, const QString& detail, const QString& yes,
                          const QString& no, const QString& cancel) {
    // The box lives on the stack with parent_ as its parent, so exec() shows it modally and it is
    // destroyed on return.
    QMessageBox box(parent_);
    box.setWindowTitle(kProductName);
    box.setIcon(QMessageBox::Warning);
    box.setText(message);
    box.setInformativeText(detail);
    QPushButton* yesButton = box.addButton(yes, QMessageBox::AcceptRole);
    QPushButton* noButton = box.addButton(no, QMessageBox::DestructiveRole);
    QPushButton* cancelButton = box.addButton(cancel, QMessageBox::RejectRole);
    box.setDefaultButton(yesButton);
    // Escape presses the Cancel button, so leaving by Escape reports Cancel.
    box.setEscapeButton(cancelButton);
    box.exec();
    // Any outcome other than the first two buttons, such as the close box, falls through to
    // Cancel.
    if (box.clickedButton() == yesButton) return Answer::Yes;
    if (box.clickedButton() == noButton) return Answer::No;
    return Answer::Cancel;
}

}  // namespace dentara::shell
