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
    void addGearTeethRow(ObjectId id);  // Shift keeps the pitch diameter
    void addPitchDiameterRow(ObjectId id);
    void addShiftEnterNote();
    void addProfileShiftRow(ObjectId id);  // with "No undercut"
    void addGearBacklashRow(ObjectId id);
    void addRimRow(ObjectId id);  // internal gears

    void addRackFields(ObjectId id);
    void addRackEndsRow(ObjectId id);    // fade, cut or a length
    void addRackLengthRow(ObjectId id);  // a rack of a length: its teeth
    void addEndMarginRow(ObjectId id);   // the others: how far past the contacts they reach
    void addBodyHeightRow(ObjectId id);

    void addPlanetaryFields(ObjectId id);
    // `field`: SunTeeth, PlanetTeeth or RingTeeth.
    void addSetTeethRow(ObjectId id, document::Field field);
    void addPlanetCountRow(ObjectId id);
    void addAutoShiftRow(ObjectId id);
    void addSetBacklashRow(ObjectId id);
    void addRingRimRow(ObjectId id);
    void addRoleRow(ObjectId id, document::Member member, const QString& label);

    void addChainFields(ObjectId id);
    void addBeltFields(ObjectId id);
    void addWheelDistance(ObjectId id, QString title);
    void addSwapButton(ObjectId id);
};

}  // namespace dentara::ui
