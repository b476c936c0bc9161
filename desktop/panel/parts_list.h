// The list of parts: one line per object in the solver's visiting order with its label, ratio,
// speed and kind, a warning mark where the checks found something, the selection highlighted. A
// click selects a line, or deselects it when it is already selected.
#pragma once

#include <QListWidget>

#include "desktop/fields/field.h"

namespace dentara::ui {

class AppState;

class PartsList : public Field {
    Q_OBJECT
public:
    explicit PartsList(AppState& state, QWidget* parent = nullptr);
    void refresh(bool force = false) override;
    QListWidget* list() const { return list_; }

private:
    AppState& state_;
    QListWidget* list_;
};

}  // namespace dentara::ui
