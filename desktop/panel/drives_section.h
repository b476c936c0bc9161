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
    // The rows of drive `index` of the document: its heading when there are several, speed,
    // load, "Remove drive" on a member's drive, and the note.
    void addDrive(std::size_t index);
    void addSpeedRow(std::size_t index);
    void addLoadRow(std::size_t index);
    RadioGroup* addLoadModeChoice(std::size_t index);
    void addRemoveDriveButton(std::size_t index);
    void addDriveNote(std::size_t index);
};

}  // namespace dentara::ui
