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
};

// An angle field on the object's `angle`, stored wrapped into −180°…180°, sliding from −180°
// to 180° in steps of 0.5°.
QuantitySpec placementAngleSpec(AppState& state, ObjectId id, QString label, QString title);

}  // namespace dentara::ui
