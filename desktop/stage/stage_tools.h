// The row of tool buttons along the stage's top edge (2D/3D, Fit, Selection, 100%, Undo, Redo,
// Help, Info). Which buttons show and what they say are stage_tools_model.h's rules; the row
// reads the application state and calls it.
#pragma once

#include <QWidget>
#include <map>
#include <optional>

#include "core/document/settings.h"
#include "desktop/rules/stage_tools_model.h"

class QToolButton;

namespace dentara::ui {

class AppState;

// Each button is named after its tool ("tool-help", "tool-undo").
class StageTools : public QWidget {
    Q_OBJECT
public:
    StageTools(AppState& state, QWidget* parent = nullptr);
    QToolButton* button(Tool tool) const { return buttons_.at(tool); }
    // Brings every button up to date with the state.
    void refresh();
    // Narrow stages get tighter buttons; fullWidth is the row's width without them (px).
    void setCompact(bool compact);
    bool compact() const { return compact_; }
    int fullWidth() const { return compact_ ? fullWidth_ : sizeHint().width(); }

private:
    void clicked(Tool tool);
    void setTheme(document::Theme theme);
    void restyle();

    AppState& state_;
    std::map<Tool, QToolButton*> buttons_;
    std::optional<document::Theme> theme_;
    bool compact_ = false;
    int fullWidth_ = 0;
};

}  // namespace dentara::ui
