// "{kind} properties" of the selected object: its name, then the fields of its kind (gears and
// internal gears, racks and planetary sets here; chain and belt sets in wheel_set_fields.cpp),
// then the helix warning.
#pragma once

#include "desktop/panel/section.h"

namespace dentara::ui {

class KindSection : public PanelSection {
    Q_OBJECT
public:
    explicit KindSection(AppState& state, QWidget* parent = nullptr);
    void rebuild() override;

private:
    void addGearFields(ObjectId id, bool internal);
    void addRackFields(ObjectId id);
    void addPlanetaryFields(ObjectId id);
    void addChainFields(ObjectId id);
    void addBeltFields(ObjectId id);
    void addWheelDistance(ObjectId id, QString title);
    void addSwapButton(ObjectId id);
};

}  // namespace dentara::ui
