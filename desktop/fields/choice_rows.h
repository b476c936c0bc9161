// The panel's other rows: a joined row of radio buttons, a check box, a drop-down list, a wide
// text field, a remark paragraph and a two-column info list. Each reads its value through `get`
// on refresh and writes through `set`.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "desktop/fields/field.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dentara::ui {

struct RadioOption {
    std::string value;
    QString label;
    QString tooltip = {};
};

// Whether an option is off: `off`, with `reason` (when not empty) as its tooltip.
struct OptionState {
    bool off = false;
    QString reason = {};
};

// One button per option in a joined row; the current value's button shows pressed.
class RadioGroup : public Field {
    Q_OBJECT
public:
    RadioGroup(QString label, std::vector<RadioOption> options, std::function<std::string()> get,
               std::function<void(const std::string&)> choose,
               std::function<OptionState(const std::string&)> disabled = {},
               QWidget* parent = nullptr);
    void refresh(bool force = false) override;
    QPushButton* button(const std::string& value) const;

private:
    std::vector<RadioOption> options_;
    std::vector<QPushButton*> buttons_;
    std::function<std::string()> get_;
    std::function<OptionState(const std::string&)> disabled_;
};

class CheckRow : public Field {
    Q_OBJECT
public:
    CheckRow(QString label, std::function<bool()> get, std::function<void(bool)> set,
             QWidget* parent = nullptr);
    void refresh(bool force = false) override;
    QCheckBox* box() const { return box_; }

private:
    QCheckBox* box_;
    std::function<bool()> get_;
};

struct SelectOption {
    std::string value;
    QString text;
};

class SelectRow : public Field {
    Q_OBJECT
public:
    SelectRow(QString label, std::vector<SelectOption> options, std::function<std::string()> get,
              std::function<void(const std::string&)> set, QWidget* parent = nullptr);
    void refresh(bool force = false) override;
    QComboBox* combo() const { return combo_; }

private:
    std::vector<SelectOption> options_;
    QComboBox* combo_;
    std::function<std::string()> get_;
};

// Enter applies the text and leaves the field; leaving applies it when it differs. A refresh
// never overwrites the text while the field has the focus.
class TextRow : public Field {
    Q_OBJECT
public:
    TextRow(QString label, std::function<std::string()> get,
            std::function<void(const std::string&)> set, QWidget* parent = nullptr);
    void refresh(bool force = false) override;
    QLineEdit* input() const { return edit_; }

private:
    void apply();
    QLineEdit* edit_;
    std::function<std::string()> get_;
    std::function<void(const std::string&)> set_;
};

enum class RemarkStyle { Note, Warning };

// A paragraph hidden while its text is empty; a warning carries a warning sign.
class Remark : public Field {
    Q_OBJECT
public:
    Remark(std::function<std::string()> text, RemarkStyle style, QWidget* parent = nullptr);
    void refresh(bool force = false) override;
    QString text() const;

private:
    QLabel* label_;
    std::function<std::string()> text_;
    RemarkStyle style_;
};

// One row of an info list: a heading across both columns (`value` empty, `heading` set), or a
// term and its value, the value marked as a warning when `warn`.
struct InfoLine {
    std::string term;
    std::string value = {};
    bool heading = false;
    bool warn = false;
};

class InfoList : public Field {
    Q_OBJECT
public:
    InfoList(std::function<std::vector<InfoLine>()> rows, QWidget* parent = nullptr);
    void refresh(bool force = false) override;

private:
    QLabel* label_;
    std::function<std::vector<InfoLine>()> rows_;
    QString shown_;
};

// A heading line inside a section.
QLabel* headingLabel(const QString& text, QWidget* parent = nullptr);

}  // namespace dentara::ui
