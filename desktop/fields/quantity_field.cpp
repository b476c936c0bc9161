/*
 * Implements the quantity field in three layers: FieldEdit turns keys into commit, escape and step
 * signals; Stepper turns a press into either one step on release or a stream of drag offsets;
 * QuantityField connects both to the field rules (commitText, stepValue, dragValue, limitValue,
 * fieldText). Every accepted change runs through apply, which limits the value, hands it to
 * spec_.set and then refreshes with force, so the text shows the document's value after the
 * change. A text that does not read marks the field bad, shakes it and restores the value; the
 * next good commit clears the mark.
 */
#include "desktop/fields/quantity_field.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVariantAnimation>
#include <cmath>
#include <numbers>

namespace dentara::ui {

namespace {

// The shake of a field whose text did not read: the text swings this far, px, for this long, ms.
constexpr int kShakeAmplitude = 4;
constexpr int kShakeMs = 320;

bool shiftHeld(Qt::KeyboardModifiers modifiers) {
    return modifiers & Qt::ShiftModifier;
}

}  // namespace

// ---- FieldEdit -----------------------------------------------------------------------------

bool FieldEdit::event(QEvent* event) {
    // Ctrl+Z and Ctrl+Y undo the typing while there is typing to undo; in a field that holds
    // none (right after Enter the program set its text) they are left to the program, which
    // undoes the design.
    if (event->type() == QEvent::ShortcutOverride) {
        // Ignoring the override and returning false lets the shortcut reach the application
        // instead of the line edit keeping the key.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool undo = key->matches(QKeySequence::Undo);
        // Ctrl+Y is checked by hand because the platform's Redo sequence need not include it.
        const bool redo = key->matches(QKeySequence::Redo) ||
                          (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier);
        if ((undo && !isUndoAvailable()) || (redo && !isRedoAvailable())) {
            event->ignore();
            return false;
        }
    }
    return QLineEdit::event(event);
}

void FieldEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Selecting everything after the commit lets the next typing replace the value.
            emit commitRequested(shiftHeld(event->modifiers()));
            selectAll();
            return;
        case Qt::Key_Escape:
            emit escapeRequested();
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Up is +1 and Down −1; the base class never sees either key.
            emit stepRequested(event->key() == Qt::Key_Up ? 1 : -1, shiftHeld(event->modifiers()));
            return;
        default:
            QLineEdit::keyPressEvent(event);
    }
}

void FieldEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // After the press that gave the focus has placed the cursor.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus()) selectAll();
    });
}

// ---- Stepper -------------------------------------------------------------------------------

Stepper::Stepper(int direction, QWidget* parent) : QToolButton(parent), direction_(direction) {
    setText(direction < 0 ? QStringLiteral("–") : QStringLiteral("+"));
    setToolTip(kStepperTooltip);
    setFocusPolicy(Qt::NoFocus);  // Tab goes from text field to text field
    setAutoRaise(false);
    setFixedWidth(20);
}

Stepper::~Stepper() {
    // Pairs with the setOverrideCursor in mouseMoveEvent; without it the horizontal-resize cursor
    // would stay on the whole application.
    if (dragging_) QApplication::restoreOverrideCursor();
}

void Stepper::mousePressEvent(QMouseEvent* event) {
    // Other buttons neither step nor drag and leave pressed_ as it was.
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    dragging_ = false;
    // Offsets are measured from the press point, not from the last move: 30 px right gives dx 30
    // however many moves came in between.
    startX_ = event->position().x();
    setDown(true);
}

void Stepper::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    const double dx = event->position().x() - startX_;
    // Once the pull reaches kDragThreshold the press stays a drag until release, even if the mouse
    // comes back.
    if (!dragging_ && std::fabs(dx) >= kDragThreshold) {
        dragging_ = true;
        QApplication::setOverrideCursor(Qt::SizeHorCursor);
        emit dragStarted();
    }
    // Every move of a drag reports its offset, the first one included.
    if (dragging_) emit dragged(dx, shiftHeld(event->modifiers()));
}

void Stepper::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_ || event->button() != Qt::LeftButton) return;
    pressed_ = false;
    setDown(false);
    if (dragging_) {
        dragging_ = false;
        QApplication::restoreOverrideCursor();
        return;  // the drag was the change; the release adds no step
    }
    // A release outside the button takes back the click: no step.
    if (rect().contains(event->position().toPoint())) emit stepped(shiftHeld(event->modifiers()));
}

// ---- QuantityField -------------------------------------------------------------------------

QuantityField::QuantityField(QuantitySpec spec, QWidget* parent)
    : Field(parent), spec_(std::move(spec)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    label_ = new QLabel(spec_.label, this);
    label_->setFixedWidth(kLabelWidth);
    label_->setWordWrap(true);
    row->addWidget(label_);
    // Adding the lead widgets to this row makes the field their parent.
    for (QWidget* lead : spec_.lead) row->addWidget(lead);
    edit_ = new FieldEdit(this);
    edit_->setToolTip(spec_.title.isEmpty() ? QString(kMathTooltip) : spec_.title);
    edit_->setReadOnly(spec_.readOnly);
    // A dynamic property for style sheets, beside the read-only flag itself.
    edit_->setProperty("readOnlyField", spec_.readOnly);
    edit_->setMinimumWidth(56);
    row->addWidget(edit_, 1);
    for (const FieldButton& b : spec_.buttons) {
        auto* button = new QPushButton(b.text, this);
        button->setToolTip(b.title);
        button->setFocusPolicy(Qt::NoFocus);
        button->setProperty("fieldButton", true);
        connect(button, &QPushButton::clicked, this, [action = b.action] { action(); });
        row->addWidget(button);
    }
    // Without steppers minus_ and plus_ stay null.
    if (!spec_.noSteps && !spec_.readOnly) {
        minus_ = new Stepper(-1, this);
        plus_ = new Stepper(1, this);
        row->addWidget(minus_);
        row->addWidget(plus_);
        for (Stepper* stepper : {minus_, plus_}) {
            connect(stepper, &Stepper::stepped, this, [this, stepper](bool shift) {
                // Steps start from the document's value, not from the text, and set always gets
                // shift false: Shift only picks the other step size.
                apply(stepValue(spec_.get(), stepper->direction(), shift, spec_.rules, context()),
                      false);
            });
            connect(stepper, &Stepper::dragStarted, this, [this] {
                // Every drag offset applies to this start value, so the moves do not add up.
                dragStart_ = spec_.get();
                dragLast_ = dragStart_;
            });
            connect(stepper, &Stepper::dragged, this, [this](double dx, bool shift) {
                const double value = dragValue(dragStart_, dx, shift, spec_.rules, context());
                // Moves that yield the same value as the last one, e.g. a pixel too little for the
                // next step, call no setter.
                if (value == dragLast_) return;
                dragLast_ = value;
                apply(value, false);
            });
        }
    }

    connect(edit_, &FieldEdit::commitRequested, this, [this](bool shift) { commit(shift); });
    connect(edit_, &FieldEdit::escapeRequested, this, [this] {
        // The forced refresh throws the typing away.
        refresh(true);
        edit_->clearFocus();
    });
    connect(edit_, &FieldEdit::stepRequested, this, [this](int direction, bool shift) {
        apply(stepValue(spec_.get(), direction, shift, spec_.rules, context()), false);
        edit_->selectAll();
    });
    connect(edit_, &QLineEdit::editingFinished, this, [this] {
        // Only a focus loss after typing commits: tabbing through a field unchanged writes
        // nothing.
        if (!edit_->hasFocus() && edit_->isModified()) commit(false);
    });
    refresh(true);
}

units::UnitContext QuantityField::context() const {
    // An empty context function gives the default, metric, context.
    return spec_.context ? spec_.context() : units::UnitContext{};
}

void QuantityField::refresh(bool force) {
    // The disabled callback is asked on every refresh.
    const bool off = spec_.disabled && spec_.disabled();
    if (isEnabled() == off) setEnabled(!off);
    // Text the user is typing stays; a focused field that holds no typing shows the new value.
    if (edit_->hasFocus() && edit_->isModified() && !force) return;
    const std::string suffix = spec_.suffix ? spec_.suffix() : std::string();
    const QString text = qs(fieldText(spec_.get(), spec_.rules, context(), suffix));
    // A forced refresh (after a commit) sets the text even when it reads the same, which also
    // ends the typing's undo history: what was typed has become the design's.
    if (force || edit_->text() != text) edit_->setText(text);
    // Marks the shown text as the document's, so leaving the field afterwards commits nothing.
    edit_->setModified(false);
}

void QuantityField::commit(bool shift) {
    // A read-only field never commits, whatever the keys emit.
    if (spec_.readOnly) return;
    const Commit result =
        commitText(edit_->text().toStdString(), spec_.get(), shift, spec_.rules, context());
    switch (result.kind) {
        case Commit::Kind::Bad:
            markBad(qs(result.error));
            // The error becomes the tooltip, and the forced refresh puts the current value back
            // while the field stays marked.
            refresh(true);
            return;
        case Commit::Kind::Nothing:
            clearBad();
            refresh(true);
            return;
        case Commit::Kind::Apply:
            clearBad();
            apply(result.value, shift);
            return;
    }
}

void QuantityField::apply(double value, bool shift) {
    // Non-finite values and a field without a setter skip set but still refresh.
    value = limitValue(value, spec_.rules);
    if (std::isfinite(value) && spec_.set) spec_.set(value, shift);
    // A rebuilt panel lets go of its old rows with deleteLater: this one is still alive here.
    refresh(true);
}

void QuantityField::markBad(const QString& message) {
    bad_ = true;
    // A style sheet reads dynamic properties only when the widget is polished again, hence the
    // unpolish and polish.
    edit_->setProperty("bad", true);
    edit_->setToolTip(message);
    edit_->style()->unpolish(edit_);
    edit_->style()->polish(edit_);
    // One animation is made on first use and reused; stopping and starting replays the whole shake
    // for each bad commit.
    if (!shake_) {
        shake_ = new QVariantAnimation(this);
        shake_->setDuration(kShakeMs);
        shake_->setStartValue(0.0);
        shake_->setEndValue(1.0);
        connect(shake_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            const double t = v.toDouble();
            // The offset is 4 · (1 − t) · (1 + sin 6πt): three swings that die away, e.g. t = 1/12
            // gives 4 · 11/12 · 2 ≈ 7.33, rounded to 7, and t = 1 gives 0, so the text ends back
            // in place.
            const int dx = static_cast<int>(
                std::lround(kShakeAmplitude * (1 - t) * (1 + std::sin(t * 6 * std::numbers::pi))));
            edit_->setTextMargins(dx, 0, 0, 0);
        });
    }
    shake_->stop();
    shake_->start();
}

void QuantityField::clearBad() {
    // A field that is not marked is left alone, which spares the repolish.
    if (!bad_) return;
    bad_ = false;
    edit_->setProperty("bad", false);
    // Restores the tooltip that markBad replaced with the error.
    edit_->setToolTip(spec_.title.isEmpty() ? QString(kMathTooltip) : spec_.title);
    edit_->style()->unpolish(edit_);
    edit_->style()->polish(edit_);
}

}  // namespace dentara::ui
