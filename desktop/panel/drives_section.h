// The animation block of the panel: Start/Stop, Freeze and Reset, then one block per drive with
// its speed, load and note (a member drive of a planetary set also with "Remove drive").
#pragma once

#include "desktop/panel/section.h"

namespace dentara::ui {

class DrivesSection : public PanelSection {
    Q_OBJECT
public:
    explicit DrivesSection(AppState& state, QWidget* parent = nullptr);
    void rebuild() override;

private:
    void addDrive(std::size_t index);
};

}  // namespace dentara::ui
