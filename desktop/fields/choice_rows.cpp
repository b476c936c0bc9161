/*
 * Builds the panel's choice rows, each a Field whose constructor lays out a labelled row, connects
 * the widget's user signal to the caller's setter and ends with one refresh(true) to show the
 * document's value. Each user handler writes through the setter and then refreshes, so the widget
 * ends up showing what the getter reports, not what was clicked; a value the setter refuses snaps
 * back. Refreshes compare before they set, so the panel-wide refresh after every change touches
 * only widgets whose state differs. Remark and InfoList only read and have no setter.
 */
#include "desktop/fields/choice_rows.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dentara::ui {

namespace {

// A row with the panel's label column; the label is left out when empty.
QHBoxLayout* labelledRow(QWidget* owner, const QString& label) {
    // Giving the layout an owner installs it as that owner's layout; zero margins keep the row
    // flush with the panel's other rows.
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    if (!label.isEmpty()) {
        auto* text = new QLabel(label, owner);
        // The quantity field uses the same kLabelWidth, so all rows' fields start at one edge;
        // wrapping lets a long label grow downward instead of wider.
        text->setFixedWidth(kLabelWidth);
        text->setWordWrap(true);
        row->addWidget(text);
    }
    return row;
}

}  // namespace

QLabel* headingLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // A dynamic property that a style sheet can select on.
    label->setProperty("heading", true);
    label->setWordWrap(true);
    return label;
}

// ---- RadioGroup ----------------------------------------------------------------------------

RadioGroup::RadioGroup(QString label, std::vector<RadioOption> options,
                       std::function<std::string()> get,
                       std::function<void(const std::string&)> choose,
                       std::function<OptionState(const std::string&)> disabled, QWidget* parent)
    : Field(parent),
      options_(std::move(options)),
      get_(std::move(get)),
      disabled_(std::move(disabled)) {
    auto* row = labelledRow(this, label);
    // The buttons sit in their own zero-spacing layout so they touch, while the outer row keeps
    // its 4 px gap after the label.
    auto* joined = new QHBoxLayout;
    joined->setSpacing(0);
    const std::size_t n = options_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const RadioOption& option = options_[i];
        auto* button = new QPushButton(option.label, this);
        button->setCheckable(true);
        button->setToolTip(option.tooltip);
        button->setFocusPolicy(Qt::TabFocus);
        // Tells a style sheet where a button sits in the joined row: with three options the
        // buttons get first, middle and last; a lone option gets single.
        button->setProperty("joined", n == 1       ? "single"
                                      : i == 0     ? "first"
                                      : i == n - 1 ? "last"
                                                   : "middle");
        // After choosing, refresh reads get_ again, so the pressed state follows the document:
        // clicking an already pressed checkable button unchecks it, and the refresh checks it
        // again.
        connect(button, &QPushButton::clicked, this, [this, value = option.value, choose] {
            choose(value);
            refresh();
        });
        // Stretch factor 1 on every button shares the row's width equally.
        joined->addWidget(button, 1);
        buttons_.push_back(button);
    }
    row->addLayout(joined, 1);
    refresh(true);
}

// The force flag is ignored: a radio row has no typing to protect.
void RadioGroup::refresh(bool) {
    const std::string current = get_();
    for (std::size_t i = 0; i < options_.size(); ++i) {
        QPushButton* button = buttons_[i];
        // Every button whose value equals the current one shows pressed; when no value matches,
        // none does.
        const bool on = options_[i].value == current;
        if (button->isChecked() != on) button->setChecked(on);
        // Without a disabled callback every option is enabled and keeps its own tooltip.
        const OptionState state = disabled_ ? disabled_(options_[i].value) : OptionState{};
        // isEnabled equal to off means the button is in the wrong state, e.g. enabled while the
        // option is off.
        if (button->isEnabled() == state.off) button->setEnabled(!state.off);
        // An off option with an empty reason keeps its usual tooltip.
        const QString tip =
            state.off && !state.reason.isEmpty() ? state.reason : options_[i].tooltip;
        if (button->toolTip() != tip) button->setToolTip(tip);
    }
}

// buttons_ runs parallel to options_, so the index of the first matching value picks the button;
// an unknown value gives null.
QPushButton* RadioGroup::button(const std::string& value) const {
    for (std::size_t i = 0; i < options_.size(); ++i)
        if (options_[i].value == value) return buttons_[i];
    return nullptr;
}

// ---- CheckRow ------------------------------------------------------------------------------

CheckRow::CheckRow(QString label, std::function<bool()> get, std::function<void(bool)> set,
                   QWidget* parent)
    : Field(parent), get_(std::move(get)) {
    auto* row = labelledRow(this, label);
    box_ = new QCheckBox(this);
    row->addWidget(box_);
    row->addStretch(1);
    // clicked fires only for user clicks, not for setChecked in refresh, so a refresh never calls
    // set; the refresh afterwards undoes a click the setter did not take.
    connect(box_, &QCheckBox::clicked, this, [this, set = std::move(set)](bool on) {
        set(on);
        refresh();
    });
    refresh(true);
}

void CheckRow::refresh(bool) {
    const bool on = get_();
    if (box_->isChecked() != on) box_->setChecked(on);
}

// ---- SelectRow -----------------------------------------------------------------------------

SelectRow::SelectRow(QString label, std::vector<SelectOption> options,
                     std::function<std::string()> get, std::function<void(const std::string&)> set,
                     QWidget* parent)
    : Field(parent), options_(std::move(options)), get_(std::move(get)) {
    auto* row = labelledRow(this, label);
    combo_ = new QComboBox(this);
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Keeps the list at least eight characters wide however short the options are.
    combo_->setMinimumContentsLength(8);
    for (const SelectOption& option : options_) combo_->addItem(option.text);
    row->addWidget(combo_, 1);
    // activated fires only for a user choice, not for setCurrentIndex; an index outside options_
    // writes nothing but still refreshes.
    connect(combo_, &QComboBox::activated, this, [this, set = std::move(set)](int index) {
        if (index >= 0 && index < static_cast<int>(options_.size())) set(options_[index].value);
        refresh();
    });
    refresh(true);
}

void SelectRow::refresh(bool) {
    // Resetting the index while the list is open would move the selection under the user.
    if (combo_->view()->isVisible()) return;  // the list is open: the user is choosing
    const std::string current = get_();
    // Stays -1 when the value matches no option, which clears the shown choice; with duplicate
    // values the last match wins.
    int index = -1;
    for (std::size_t i = 0; i < options_.size(); ++i)
        if (options_[i].value == current) index = static_cast<int>(i);
    if (combo_->currentIndex() != index) combo_->setCurrentIndex(index);
}

// ---- TextRow -------------------------------------------------------------------------------

TextRow::TextRow(QString label, std::function<std::string()> get,
                 std::function<void(const std::string&)> set, QWidget* parent)
    : Field(parent), get_(std::move(get)), set_(std::move(set)) {
    auto* row = labelledRow(this, label);
    edit_ = new QLineEdit(this);
    row->addWidget(edit_, 1);
    // Enter applies and then drops the focus.
    connect(edit_, &QLineEdit::returnPressed, this, [this] {
        apply();
        edit_->clearFocus();
    });
    connect(edit_, &QLineEdit::editingFinished, this, [this] {
        // While the field still has the focus, Enter's handler is the one that applies.
        if (!edit_->hasFocus()) apply();
    });
    refresh(true);
}

void TextRow::apply() {
    const std::string text = edit_->text().toStdString();
    // Writes only when the text differs from the document, so when Enter and the loss of focus
    // both reach apply, the second call writes nothing as long as the setter stores the text as
    // given.
    if (text != get_()) set_(text);
}

void TextRow::refresh(bool force) {
    if (edit_->hasFocus() && !force) return;
    const QString text = qs(get_());
    // Setting only on a difference spares the line edit's cursor and undo history when nothing
    // changed.
    if (edit_->text() != text) edit_->setText(text);
}

// ---- Remark --------------------------------------------------------------------------------

Remark::Remark(std::function<std::string()> text, RemarkStyle style, QWidget* parent)
    : Field(parent), text_(std::move(text)), style_(style) {
    auto* row = new QHBoxLayout(this);
    // Two pixels above and below separate a remark from the rows around it.
    row->setContentsMargins(0, 2, 0, 2);
    label_ = new QLabel(this);
    label_->setWordWrap(true);
    label_->setProperty("remark", style == RemarkStyle::Warning ? "warning" : "note");
    row->addWidget(label_, 1);
    refresh(true);
}

void Remark::refresh(bool) {
    const std::string text = text_();
    QString shown = qs(text);
    // The sign goes only on a non-empty warning, so an empty warning stays empty and hidden.
    if (style_ == RemarkStyle::Warning && !shown.isEmpty()) shown = QStringLiteral("⚠ ") + shown;
    if (label_->text() != shown) label_->setText(shown);
    // isHidden() equal to visible means the state is wrong, e.g. text "x" gives visible true while
    // the remark is still hidden.
    const bool visible = !text.empty();
    // The first refresh hides an empty remark explicitly, so that a layout never shows it.
    if (isHidden() == visible || !testAttribute(Qt::WA_WState_ExplicitShowHide))
        setVisible(visible);
}

// The shown text, including a warning's sign.
QString Remark::text() const {
    return label_->text();
}

// ---- InfoList ------------------------------------------------------------------------------

InfoList::InfoList(std::function<std::vector<InfoLine>()> rows, QWidget* parent)
    : Field(parent), rows_(std::move(rows)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    label_ = new QLabel(this);
    label_->setTextFormat(Qt::RichText);
    label_->setWordWrap(true);
    row->addWidget(label_, 1);
    refresh(true);
}

void InfoList::refresh(bool) {
    // The whole list is rebuilt as one HTML table on every refresh; every term and value goes
    // through toHtmlEscaped, so a term like a<b shows literally.
    QString html = QStringLiteral("<table cellspacing='0' cellpadding='1' width='100%'>");
    for (const InfoLine& line : rows_()) {
        if (line.heading) {
            // A heading spans both columns and its value is not shown.
            html += QStringLiteral("<tr><td colspan='2'><b>%1</b></td></tr>")
                        .arg(qs(line.term).toHtmlEscaped());
            continue;
        }
        const QString value = qs(line.value).toHtmlEscaped();
        // Values are right-aligned; a warned value gets the sign and an orange colour.
        html += QStringLiteral("<tr><td>%1</td><td align='right'>%2</td></tr>")
                    .arg(qs(line.term).toHtmlEscaped(),
                         line.warn
                             ? QStringLiteral("<span style='color:#e0902c'>⚠ %1</span>").arg(value)
                             : value);
    }
    html += QStringLiteral("</table>");
    // shown_ holds the last HTML, so the label is set only when the rows changed.
    if (html != shown_) {
        shown_ = html;
        label_->setText(html);
    }
}

}  // namespace dentara::ui
