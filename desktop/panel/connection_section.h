// "Connection properties" of the selected object: the root's position (and a wheel set's
// direction), or the parent, the connection, the load share and the one placement field.
#pragma once

#include "desktop/panel/section.h"

namespace dentara::ui {

class ConnectionSection : public PanelSection {
    Q_OBJECT
public:
    explicit ConnectionSection(AppState& state, QWidget* parent = nullptr);
    void rebuild() override;

private:
    // The root's rows.
    void addDriverNote();
    void addPositionRow(ObjectId id, const char* axis);  // axis "x" or "y"
    // A child's rows: its parent, how it connects, its load share, and the one placement field
    // its connection has.
    void addParentRow(const document::Object& parent);
    void addConnectionRow(ObjectId id, document::Kind parentKind, document::Kind kind);
    void addLoadShareRow(ObjectId id);
    void addContactDistanceRow(ObjectId id);  // on a rack: the distance along it
    void addConnectionAngleRow(ObjectId id);  // meshing: where round the parent it sits
    void addDirectionRow(ObjectId id);        // a wheel set's second wheel
    void addAxlePhaseRow(ObjectId id);        // a gear on its parent's axle
};

// An angle field on the object's `angle`, stored wrapped into −180°…180°, sliding from −180°
// to 180° in steps of 0.5°.
QuantitySpec placementAngleSpec(AppState& state, ObjectId id, QString label, QString title);

}  // namespace dentara::ui
