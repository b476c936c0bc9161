// The quantity field: a label, a text field that takes arithmetic with units, optional buttons,
// and two steppers that step on a click and act as a slider when pulled sideways. The rules it
// follows (reading, limits, steps, drag) are desktop/rules/field_rules.
#pragma once

#include <QLineEdit>
#include <QToolButton>
#include <functional>
#include <vector>

#include "desktop/fields/field.h"
#include "desktop/rules/field_rules.h"

class QLabel;
class QVariantAnimation;

namespace dentara::ui {

inline constexpr const char* kMathTooltip = "Math with units allowed, e.g. 10mm+0.5in";
inline constexpr const char* kStepperTooltip =
    "Click: step (Shift: other step) · drag sideways: change continuously";

struct FieldButton {
    QString text;
    QString title;  // tooltip
    std::function<void()> action;
};

struct QuantitySpec {
    QString label;
    FieldRules rules = {};
    std::function<units::UnitContext()> context = {};  // empty: metric
    std::function<double()> get = {};
    std::function<void(double value, bool shift)> set = {};
    std::function<std::string()> suffix = {};  // shown in brackets after the value
    std::vector<FieldButton> buttons = {};
    std::vector<QWidget*> lead = {};  // placed between the label and the text field
    bool noSteps = false;
    bool readOnly = false;
    QString title = {};  // tooltip of the text field; empty: kMathTooltip
    std::function<bool()> disabled = {};
};

// The text field of a quantity field: Enter commits with the Shift state, Escape shows the value
// again and leaves, Up and Down step. Ctrl+Z here undoes the typing, as in any text field, and
// once there is none the design.
class FieldEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
signals:
    void commitRequested(bool shift);
    void escapeRequested();
    void stepRequested(int direction, bool shift);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

// A "–" or "+" stepper: a click steps once, a sideways pull of 4 px or more drags the value.
class Stepper : public QToolButton {
    Q_OBJECT
public:
    Stepper(int direction, QWidget* parent);
    ~Stepper() override;  // a drag cut short by a rebuild gives the cursor back
    int direction() const { return direction_; }
signals:
    void stepped(bool shift);
    void dragStarted();
    void dragged(double dx, bool shift);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int direction_;
    bool pressed_ = false;
    bool dragging_ = false;
    double startX_ = 0;
};

class QuantityField : public Field {
    Q_OBJECT
public:
    QuantityField(QuantitySpec spec, QWidget* parent = nullptr);
    void refresh(bool force = false) override;

    FieldEdit* input() const { return edit_; }
    Stepper* minus() const { return minus_; }
    Stepper* plus() const { return plus_; }
    bool isBad() const { return bad_; }

private:
    units::UnitContext context() const;
    void commit(bool shift);
    void apply(double value, bool shift);
    void markBad(const QString& message);
    void clearBad();

    QuantitySpec spec_;
    QLabel* label_ = nullptr;
    FieldEdit* edit_ = nullptr;
    Stepper* minus_ = nullptr;
    Stepper* plus_ = nullptr;
    QVariantAnimation* shake_ = nullptr;
    double dragStart_ = 0;
    double dragLast_ = 0;
    bool bad_ = false;
};

}  // namespace dentara::ui
